<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>Калибратор ЖВ</source>
        <translation>Калибратор ЖВ</translation>
    </message>
    <message>
        <source>Ручной</source>
        <translation>Ручной</translation>
    </message>
    <message>
        <source>Программа управления калибратором серии ЖВ</source>
        <translation>Программа управления калибратором серии ЖВ</translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation>Подстройка</translation>
    </message>
    <message>
        <source>Программирование</source>
        <translation>Программирование</translation>
    </message>
    <message>
        <source> Программа </source>
        <translation> Программа </translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Прибор</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Введите название тестируемого прибора, для которого составляется программа.&lt;/p&gt;&lt;p&gt;Название прибора может содержать только латинские буквы, цифры и пробел.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Введите название тестируемого прибора, для которого составляется программа.&lt;/p&gt;&lt;p&gt;Название прибора может содержать только латинские буквы, цифры и пробел.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Добавить U</source>
        <translation>Добавить U</translation>
    </message>
    <message>
        <source>Добавить испытательное напряжение, которое должен выставить пользователь на тестируемом приборе.</source>
        <translation>Добавить испытательное напряжение, которое должен выставить пользователь на тестируемом приборе.</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source> Файл </source>
        <translation> Файл </translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Сохранить текущую программу на жесткий диск.</source>
        <translation>Сохранить текущую программу на жесткий диск.</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Загрузить ранее записанную программу с жесткого диска.</source>
        <translation>Загрузить ранее записанную программу с жесткого диска.</translation>
    </message>
    <message>
        <source> Программирование </source>
        <translation> Программирование </translation>
    </message>
    <message>
        <source>П1</source>
        <translation>П1</translation>
    </message>
    <message>
        <source>П2</source>
        <translation>П2</translation>
    </message>
    <message>
        <source>П3</source>
        <translation>П3</translation>
    </message>
    <message>
        <source>П4</source>
        <translation>П4</translation>
    </message>
    <message>
        <source>П5</source>
        <translation>П5</translation>
    </message>
    <message>
        <source>П6</source>
        <translation>П6</translation>
    </message>
    <message>
        <source>П7</source>
        <translation>П7</translation>
    </message>
    <message>
        <source>П8</source>
        <translation>П8</translation>
    </message>
    <message>
        <source>П9</source>
        <translation>П9</translation>
    </message>
    <message>
        <source>П10</source>
        <translation>П10</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Записать</translation>
    </message>
    <message>
        <source>Записать текущую программу в память калибратора.</source>
        <translation>Записать текущую программу в память калибратора.</translation>
    </message>
    <message>
        <source>Считать</source>
        <translation>Считать</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Стереть</translation>
    </message>
    <message>
        <source>Сервис</source>
        <translation>Сервис</translation>
    </message>
    <message>
        <source> Серийный номер </source>
        <translation> Серийный номер </translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Тип ЖВ</source>
        <translation>Тип ЖВ</translation>
    </message>
    <message>
        <source> Калибровка </source>
        <translation> Калибровка </translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>Запустить программу калибровки</source>
        <translation>Запустить программу калибровки</translation>
    </message>
    <message>
        <source> Ввод коэффициентов </source>
        <translation> Ввод коэффициентов </translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Сбросить</translation>
    </message>
    <message>
        <source>Установть значения по умолчанию.</source>
        <translation>Установть значения по умолчанию.</translation>
    </message>
    <message>
        <source>Записать коэффициенты в калибратор</source>
        <translation>Записать коэффициенты в калибратор</translation>
    </message>
    <message>
        <source>Тестирование новых команд</source>
        <translation>Тестирование новых команд</translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Язык интерфейса</translation>
    </message>
    <message>
        <source>Блокировка клавиатуры</source>
        <translation>Блокировка клавиатуры</translation>
    </message>
    <message>
        <source>Спящий режим</source>
        <translation>Спящий режим</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Помощь</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Выход</translation>
    </message>
    <message>
        <source>Русский</source>
        <translation>Русский</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>Заблокировать</source>
        <translation>Заблокировать</translation>
    </message>
    <message>
        <source>Разблокировать</source>
        <translation>Разблокировать</translation>
    </message>
    <message>
        <source>Выключен</source>
        <translation>Выключен</translation>
    </message>
    <message>
        <source>10 минут</source>
        <translation>10 минут</translation>
    </message>
    <message>
        <source>30 минут</source>
        <translation>30 минут</translation>
    </message>
    <message>
        <source>60 минут</source>
        <translation>60 минут</translation>
    </message>
    <message>
        <source>Обновление прошивки</source>
        <translation>Обновление микропрограммы ЖВ</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Вызов справки</source>
        <translation>Вызов справки</translation>
    </message>
    <message>
        <source>A VRC seems to be attached but cannot be opened: this user may lack the permission. See &quot;Device permissions&quot; in the README.</source>
        <translation>Калибратор ЖВ подключён, но его не удаётся открыть: возможно, у пользователя нет прав доступа. См. раздел &quot;Device permissions&quot; в README.</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Ручной</translation>
    </message>
    <message>
        <source>To add additional tested resistance in the program.</source>
        <translation>Добавить сопротивление</translation>
    </message>
    <message>
        <source>To remove the given resistance from the program.</source>
        <translation>Удалить сопротивление</translation>
    </message>
    <message>
        <source>:/images/start_ru.png</source>
        <translation>:/images/start_ru.png</translation>
    </message>
    <message>
        <source>:/images/5_ru.png</source>
        <translation>:/images/5_ru.png</translation>
    </message>
    <message>
        <source>:/images/0_ru.png</source>
        <translation>:/images/0_ru.png</translation>
    </message>
    <message>
        <source>:/images/comma_ru.png</source>
        <translation>:/images/comma_ru.png</translation>
    </message>
    <message>
        <source>Kavrin QX Settings (*.qx)</source>
        <translation>Kavrin QX файл программы (*.qx)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>No more voltages can be added to this program!</source>
        <translation>Достигнут лимит напряжений для данной программы!</translation>
    </message>
    <message>
        <source>No more resistances can be added to this voltage!</source>
        <translation>Достигнут лимит сопротивлений для данного напряжения!</translation>
    </message>
    <message>
        <source>New program</source>
        <translation>Новая программа</translation>
    </message>
    <message>
        <source>This will clear current program without saving. Continue?</source>
        <translation>Текущая программа будет удалена без сохранения. Продолжить?</translation>
    </message>
    <message>
        <source>Please fill device name!</source>
        <translation>Заполните название тестируемого устройства!</translation>
    </message>
    <message>
        <source>Please fill all ampty voltage fields!</source>
        <translation>Заполните все поля для ввода напряжений!</translation>
    </message>
    <message>
        <source>Please fill all empty resistance fields!</source>
        <translation>Заполните корректно все поля для ввода сопротивлений!</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранение</translation>
    </message>
    <message>
        <source>Cannot execute the action while VRC executes the program.</source>
        <translation>Нельзя выполнить это действие, т.к. ЖВ находится в режиме выполнения программы.</translation>
    </message>
    <message>
        <source>Save program to VRC?</source>
        <translation>Записать программу в память калибратора?</translation>
    </message>
    <message>
        <source>Saving completed.</source>
        <translation>Сохранение завершено.</translation>
    </message>
    <message>
        <source>An error while saving occured!</source>
        <translation>Произошла ошибка во время сохранения!</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Стирание</translation>
    </message>
    <message>
        <source>Erase selected program from VRC?</source>
        <translation>Стереть текущую программ из калибратора?</translation>
    </message>
    <message>
        <source>Erasing completed.</source>
        <translation>Стирание завершено.</translation>
    </message>
    <message>
        <source>An error while erasing occured!</source>
        <translation>Ошибка.</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Загрузка</translation>
    </message>
    <message>
        <source>Loading the program from VRC will clear currently edited program. Continue?</source>
        <translation>Текущая программа будет стерта. Продолжить? </translation>
    </message>
    <message>
        <source>Save program</source>
        <translation>Сохранить программу</translation>
    </message>
    <message>
        <source>The program could not be saved to %1.</source>
        <translation>Не удалось сохранить программу в %1.</translation>
    </message>
    <message>
        <source>Load program</source>
        <translation>Загрузить программу</translation>
    </message>
    <message>
        <source>The file %1 is too large to be a program.</source>
        <translation>Файл %1 слишком велик для файла программы.</translation>
    </message>
    <message>
        <source>%1 and %2 beyond the program&apos;s limits were not loaded.</source>
        <translation>Не загружены сверх пределов программы: %1 и %2.</translation>
    </message>
    <message numerus="yes">
        <source>%n voltage(s)</source>
        <translation>
            <numerusform>%n напряжение</numerusform>
            <numerusform>%n напряжения</numerusform>
            <numerusform>%n напряжений</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n resistance(s)</source>
        <translation>
            <numerusform>%n сопротивление</numerusform>
            <numerusform>%n сопротивления</numerusform>
            <numerusform>%n сопротивлений</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n voltage(s) beyond the five of a program were not loaded.</source>
        <translation>
            <numerusform>%n напряжение сверх пяти в программе не загружено.</numerusform>
            <numerusform>%n напряжения сверх пяти в программе не загружены.</numerusform>
            <numerusform>%n напряжений сверх пяти в программе не загружены.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n resistance(s) beyond the 59 of a voltage were not loaded.</source>
        <translation>
            <numerusform>%n сопротивление сверх 59 для одного напряжения не загружено.</numerusform>
            <numerusform>%n сопротивления сверх 59 для одного напряжения не загружены.</numerusform>
            <numerusform>%n сопротивлений сверх 59 для одного напряжения не загружены.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n voltage(s) outside 0 to 5000 V were loaded as empty.</source>
        <translation>
            <numerusform>%n напряжение вне диапазона от 0 до 5000 В загружено пустым.</numerusform>
            <numerusform>%n напряжения вне диапазона от 0 до 5000 В загружены пустыми.</numerusform>
            <numerusform>%n напряжений вне диапазона от 0 до 5000 В загружены пустыми.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device name may hold only Latin letters, digits, space and hyphen, at most 10 characters; it was loaded as &quot;%1&quot;.</source>
        <translation>Название прибора может содержать только латинские буквы, цифры, пробел и дефис, не более 10 символов; оно загружено как &quot;%1&quot;.</translation>
    </message>
</context>
<context>
    <name>MeasureResultsModel</name>
    <message>
        <source>%1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 M</source>
        <translation>%1 М</translation>
    </message>
    <message>
        <source>%1 G</source>
        <translation>%1 Г</translation>
    </message>
    <message>
        <source>%1 T</source>
        <translation>%1 Т</translation>
    </message>
</context>
<context>
    <name>ModelManager</name>
    <message>
        <source>:/images/0_ru.png</source>
        <translation>:/images/0_ru.png</translation>
    </message>
    <message>
        <source>:/images/comma_ru.png</source>
        <translation>:/images/comma_ru.png</translation>
    </message>
    <message>
        <source>:/images/P1_ru.png</source>
        <translation>:/images/P1_ru.png</translation>
    </message>
    <message>
        <source>:/images/P2_ru.png</source>
        <translation>:/images/P2_ru.png</translation>
    </message>
    <message>
        <source>:/images/P3_ru.png</source>
        <translation>:/images/P3_ru.png</translation>
    </message>
    <message>
        <source>:/images/P4_ru.png</source>
        <translation>:/images/P4_ru.png</translation>
    </message>
    <message>
        <source>:/images/P5_ru.png</source>
        <translation>:/images/P5_ru.png</translation>
    </message>
    <message>
        <source>:/images/P6_ru.png</source>
        <translation>:/images/P6_ru.png</translation>
    </message>
    <message>
        <source>:/images/P7_ru.png</source>
        <translation>:/images/P7_ru.png</translation>
    </message>
    <message>
        <source>:/images/P8_ru.png</source>
        <translation>:/images/P8_ru.png</translation>
    </message>
    <message>
        <source>:/images/P9_ru.png</source>
        <translation>:/images/P9_ru.png</translation>
    </message>
    <message>
        <source>:/images/P10_ru.png</source>
        <translation>:/images/P10_ru.png</translation>
    </message>
    <message>
        <source>:/images/save_ru.png</source>
        <translation>:/images/save_ru.png</translation>
    </message>
    <message>
        <source>Ready for update</source>
        <translation>Готово для обновления</translation>
    </message>
    <message>
        <source>:/images/clear_ru.png</source>
        <translation>:/images/clear_ru.png</translation>
    </message>
    <message>
        <source>:/images/export_ru.png</source>
        <translation>:/images/export_ru.png</translation>
    </message>
    <message>
        <source>Set necessary value</source>
        <translation>Наберите нужное</translation>
    </message>
    <message>
        <source>of resistance and</source>
        <translation>сопротивление и </translation>
    </message>
    <message>
        <source>press START</source>
        <translation>нажмите пуск</translation>
    </message>
    <message>
        <source>:/images/start_ru.png</source>
        <translation>:/images/start_ru.png</translation>
    </message>
    <message>
        <source>Select required </source>
        <translation>Выберите нужную</translation>
    </message>
    <message>
        <source>test programm </source>
        <translation>программу тестирования</translation>
    </message>
    <message>
        <source>and press START</source>
        <translation>и нажмите ПУСК</translation>
    </message>
    <message>
        <source>The program is not defined</source>
        <translation>Программа не определена</translation>
    </message>
    <message>
        <source> %1 V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистка</translation>
    </message>
    <message>
        <source>Clear all recorded values?</source>
        <translation>Стереть все сохраненные значения?</translation>
    </message>
    <message>
        <source>Save values</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Excel CSV (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>The values could not be saved to %1.</source>
        <translation>Не удалось сохранить значения в %1.</translation>
    </message>
</context>
<context>
    <name>QCalibrator</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>This VRC uses another protocol. No communication is possible.</source>
        <translation>Ошибка соответствия протокола. Взаимодействие невозможно.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>This VRC is not fully compatible with the software. Only firmware update feature is guaranteed to be working.</source>
        <translation>Ошибка соответствия протокола. Доступно только обновление.</translation>
    </message>
    <message>
        <source>Cannot read settings from VRC!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QMyPanel</name>
    <message>
        <source>:/images/clear_ru.png</source>
        <translation>:/images/clear_ru.png</translation>
    </message>
    <message>
        <source>:/images/export_ru.png</source>
        <translation>:/images/export_ru.png</translation>
    </message>
</context>
<context>
    <name>QMyScreen</name>
    <message>
        <source>Not connected</source>
        <translation>Не подключено</translation>
    </message>
    <message>
        <source>Sleep mode</source>
        <translation>Режим сна</translation>
    </message>
    <message>
        <source>Direct lock</source>
        <translation>Прямой ввод</translation>
    </message>
</context>
<context>
    <name>QREditor</name>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>KOhm</source>
        <translation>КОм</translation>
    </message>
    <message>
        <source>MOhm</source>
        <translation>МОм</translation>
    </message>
    <message>
        <source>GOhm</source>
        <translation>ГОм</translation>
    </message>
    <message>
        <source>TOhm</source>
        <translation>ТОм</translation>
    </message>
</context>
<context>
    <name>QUEditor</name>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Удаление</source>
        <translation>Удаление</translation>
    </message>
    <message>
        <source>Удалить подпрограмму для данного напряжения?</source>
        <translation>Удалить подпрограмму для данного напряжения?</translation>
    </message>
</context>
</TS>
