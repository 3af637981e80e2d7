<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MainWindow</name>
    <message>
        <source>kOhm</source>
        <translation>кОм</translation>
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
    <message>
        <source>The language choice could not be saved in %1: %2</source>
        <translation>Не удалось сохранить выбор языка в %1: %2</translation>
    </message>
    <message>
        <source>The VRC settings were saved to %1.</source>
        <translation>Настройки ЖВ сохранены в %1.</translation>
    </message>
    <message>
        <source>The VRC is in its firmware update mode: its settings, backups and service functions are unavailable until it runs its firmware again.</source>
        <translation>ЖВ находится в режиме обновления микропрограммы: его настройки, резервные копии и сервисные функции недоступны, пока он снова не запустит микропрограмму.</translation>
    </message>
    <message>
        <source>The serial number must lie between -2147483648 and 2147483647.</source>
        <translation>Серийный номер должен лежать в пределах от -2147483648 до 2147483647.</translation>
    </message>
    <message>
        <source>%1 does not look like the settings of a VRC:
%2

Restore it anyway?</source>
        <translation>%1 не похож на настройки ЖВ:
%2

Всё равно восстановить?</translation>
    </message>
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
    <message>
        <source>Сохранить настройки ЖВ...</source>
        <translation>Сохранить настройки ЖВ...</translation>
    </message>
    <message>
        <source>Восстановить настройки ЖВ...</source>
        <translation>Восстановить настройки ЖВ...</translation>
    </message>
    <message>
        <source>VRC settings backups (*.vrcimg)</source>
        <translation>Резервные копии настроек ЖВ (*.vrcimg)</translation>
    </message>
    <message>
        <source>No service password is set on this computer. An administrator sets one with the command

vrc-panel --set-service-password

(see &quot;Service password&quot; in the README).</source>
        <translation>На этом компьютере не задан пароль сервисной службы. Администратор задаёт его командой

vrc-panel --set-service-password

(см. раздел &quot;Service password&quot; в README).</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Ввод пароля</translation>
    </message>
    <message>
        <source>Please enter service engineer&apos;s password</source>
        <translation>Введите пароль инженера сервисной службы</translation>
    </message>
    <message>
        <source>Password is incorrect</source>
        <translation>Пароль не принят</translation>
    </message>
    <message>
        <source>R%1: the value is too large for the instrument (at most 4.294967295 TOhm).</source>
        <translation>R%1: значение слишком велико для калибратора (не более 4,294967295 ТОм).</translation>
    </message>
    <message>
        <source>Save new serial number?</source>
        <translation>Сохранить новый серийный номер?</translation>
    </message>
    <message>
        <source>An error while saving serial number occured!</source>
        <translation>Произошла ошибка во время записи серийного номера!</translation>
    </message>
    <message>
        <source>Save new device type?</source>
        <translation>Сохранить новый тип устройства?</translation>
    </message>
    <message>
        <source>New VRC type</source>
        <translation>Новый тип ЖВ</translation>
    </message>
    <message>
        <source>Do you want to reset R values to defaults for this type of VRC?</source>
        <translation>Установить значения сопротивлений для нового типа ЖВ?</translation>
    </message>
    <message>
        <source>An error while saving device type occured!</source>
        <translation>Произошла ошибка во время записи типа устройства!</translation>
    </message>
    <message>
        <source>Please fill empty resistance fields!</source>
        <translation>Заполните все пустые поля с коэффициентами!</translation>
    </message>
    <message>
        <source>Save new coefficients to VRC?</source>
        <translation>Сохранить коэффициенты в ЖВ?</translation>
    </message>
    <message>
        <source>Saving completed</source>
        <translation>Сохранение завершено</translation>
    </message>
    <message>
        <source>An error while saving new coefficients occured!</source>
        <translation>Произошла ошибка во время записи коэффициентов!</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Сброс</translation>
    </message>
    <message>
        <source>This will reset all values to defaults. Continue?</source>
        <translation>Сбросить все значения?</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Калибровка</translation>
    </message>
    <message>
        <source>Start self-test programm?</source>
        <translation>Запустить подпрограмму калибровки?</translation>
    </message>
    <message>
        <source>The VRC settings could not be backed up, so nothing was written to the VRC.
%1</source>
        <translation>Не удалось сохранить резервную копию настроек ЖВ, поэтому в ЖВ ничего не записано.
%1</translation>
    </message>
    <message>
        <source>Back up VRC settings</source>
        <translation>Сохранить настройки ЖВ</translation>
    </message>
    <message>
        <source>The VRC settings could not be saved to %1.</source>
        <translation>Не удалось сохранить настройки ЖВ в %1.</translation>
    </message>
    <message>
        <source>serial number %1, type %2</source>
        <translation>серийный номер %1, тип %2</translation>
    </message>
    <message>
        <source>Restore VRC settings</source>
        <translation>Восстановить настройки ЖВ</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Восстановление</translation>
    </message>
    <message>
        <source>%1 cannot be restored: %2</source>
        <translation>Невозможно восстановить %1: %2</translation>
    </message>
    <message>
        <source>This backup was taken from another VRC (serial number %1); the connected VRC has serial number %2. Its calibration coefficients belong to the other instrument.</source>
        <translation>Эта резервная копия снята с другого ЖВ (серийный номер %1); у подключённого ЖВ серийный номер %2. Её калибровочные коэффициенты относятся к другому прибору.</translation>
    </message>
    <message>
        <source>Backup of %1, %2.
Connected VRC: %3.

Write the backup into the VRC? Everything it stores is replaced.</source>
        <translation>Резервная копия: %1, %2.
Подключённый ЖВ: %3.

Записать резервную копию в ЖВ? Все хранящиеся в нём настройки будут заменены.</translation>
    </message>
    <message>
        <source>The settings were written and read back unchanged.</source>
        <translation>Настройки записаны и считаны обратно без изменений.</translation>
    </message>
    <message>
        <source>An error occurred while writing the settings.</source>
        <translation>Произошла ошибка во время записи настроек.</translation>
    </message>
    <message>
        <source>The settings read back from the VRC differ from the backup; the restore failed.</source>
        <translation>Считанные из ЖВ настройки отличаются от резервной копии; восстановление не удалось.</translation>
    </message>
    <message>
        <source>Firmware %1 is running</source>
        <translation>Работает микропрограмма %1</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>Обновление микропрограммы</translation>
    </message>
    <message>
        <source>The VRC is running firmware %1, not %2 from the update file: it may have rejected the update. Check the file and update again.</source>
        <translation>ЖВ работает с микропрограммой %1, а не %2 из файла обновления: возможно, обновление не было принято. Проверьте файл и повторите обновление.</translation>
    </message>
    <message>
        <source>A firmware update is running. Stopping it leaves the VRC in its update mode until it is updated again. Quit anyway?</source>
        <translation>Идёт обновление микропрограммы. Если прервать его, ЖВ останется в режиме обновления, пока его не обновят снова. Всё равно выйти?</translation>
    </message>
    <message>
        <source>Verification history</source>
        <translation>Журнал поверок</translation>
    </message>
    <message>
        <source>Nothing is recorded on this computer yet.</source>
        <translation>На этом компьютере ещё ничего не записано.</translation>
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
    <name>QFWUpdateDialog</name>
    <message>
        <source>Select update file</source>
        <translation>Выбарите файл обновления</translation>
    </message>
    <message>
        <source>Firmware file (*.vfw)</source>
        <translation>Файл с новой микропрограммой (*.vfw)</translation>
    </message>
    <message>
        <source>Ready for updating.</source>
        <translation>Готов для обновления.</translation>
    </message>
    <message>
        <source>Firmware file damaged.</source>
        <translation>Файл микропрограммы повлежден.</translation>
    </message>
    <message>
        <source>Disconnect the VRC</source>
        <translation>Отключите ЖВ и нажмите клавишу &quot;5&quot; на нем</translation>
    </message>
    <message>
        <source>Connect the VRC back.</source>
        <translation>Подключите калибратор.</translation>
    </message>
    <message>
        <source>Updating... %1%</source>
        <translation>Обновление... %1%</translation>
    </message>
    <message>
        <source>Update error. Please check connection and retry.</source>
        <translation>Ошибка обновления. Проверьте подключение и повторите.</translation>
    </message>
    <message>
        <source>Error.</source>
        <translation>Ошибка.</translation>
    </message>
    <message>
        <source>Update finished.</source>
        <translation>Обновление завершено.</translation>
    </message>
    <message>
        <source>Update.</source>
        <translation>Обновление.</translation>
    </message>
    <message>
        <source>Update finished. Please disconnect and power off the VRC.</source>
        <translation>Обновление завершено. Отключите ЖВ от ПК и от питания.</translation>
    </message>
    <message>
        <source>Updating... %1% (about %2 min left)</source>
        <translation>Обновление... %1%
осталось около %2 мин</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>Обновление микропрограммы</translation>
    </message>
    <message>
        <source>Stop the firmware update? The VRC stays in its update mode until it is updated again.</source>
        <translation>Остановить обновление микропрограммы? ЖВ останется в режиме обновления, пока его не обновят снова.</translation>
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
<context>
    <name>QVersionDialog</name>
    <message>
        <source>Версия</source>
        <translation>Версия</translation>
    </message>
    <message>
        <source>Программа управления</source>
        <translation>Программа управления</translation>
    </message>
    <message>
        <source>калибратором</source>
        <translation>калибратором</translation>
    </message>
    <message>
        <source>Версия программы</source>
        <translation>Версия программы</translation>
    </message>
    <message>
        <source>2.63</source>
        <translation>2.63</translation>
    </message>
    <message>
        <source>Версия ПО калибратора</source>
        <translation>Версия ПО калибратора</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Серийный номер калибратора</source>
        <translation>Серийный номер калибратора</translation>
    </message>
    <message>
        <source>Тип калибратора</source>
        <translation>Тип калибратора</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>FileRead</name>
    <message>
        <source>There is no such file.</source>
        <translation>Такого файла нет.</translation>
    </message>
    <message>
        <source>It is not a regular file.</source>
        <translation>Это не обычный файл.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Файл не удаётся прочитать.</translation>
    </message>
    <message>
        <source>The file is too large.</source>
        <translation>Файл слишком велик.</translation>
    </message>
</context>
<context>
    <name>FirmwareFile</name>
    <message>
        <source>The file is shorter than a header.</source>
        <translation>Файл короче заголовка.</translation>
    </message>
    <message>
        <source>The file&apos;s signature is wrong.</source>
        <translation>Неверная сигнатура файла.</translation>
    </message>
    <message>
        <source>The file holds no firmware.</source>
        <translation>В файле нет микропрограммы.</translation>
    </message>
    <message>
        <source>The checksum does not match.</source>
        <translation>Контрольная сумма не совпадает.</translation>
    </message>
</context>
<context>
    <name>SaveFile</name>
    <message>
        <source>The data did not reach the disk.</source>
        <translation>Данные не записаны на диск.</translation>
    </message>
    <message>
        <source>Not every byte reached the disk.</source>
        <translation>На диск записаны не все данные.</translation>
    </message>
    <message>
        <source>No file name was given.</source>
        <translation>Имя файла не задано.</translation>
    </message>
    <message>
        <source>It names a folder, not a file.</source>
        <translation>Это имя папки, а не файла.</translation>
    </message>
</context>
<context>
    <name>SettingsRestore</name>
    <message>
        <source>Its device type code %1 is no known VRC type.</source>
        <translation>Код типа устройства %1 не соответствует ни одному типу ЖВ.</translation>
    </message>
    <message>
        <source>Calibration coefficients in use are 0: %1.</source>
        <translation>Используемые калибровочные коэффициенты равны 0: %1.</translation>
    </message>
</context>
<context>
    <name>SettingsStore</name>
    <message>
        <source>The settings could not be prepared in the temporary folder.</source>
        <translation>Не удалось подготовить настройки во временной папке.</translation>
    </message>
</context>
<context>
    <name>SettingsBackup</name>
    <message>
        <source>The file is not a VRC settings backup.</source>
        <translation>Файл не является резервной копией настроек ЖВ.</translation>
    </message>
    <message>
        <source>The backup is incomplete.</source>
        <translation>Резервная копия неполна.</translation>
    </message>
    <message>
        <source>The backup holds settings of a different length.</source>
        <translation>Резервная копия содержит настройки другой длины.</translation>
    </message>
    <message>
        <source>The backup has extra data after the settings.</source>
        <translation>В резервной копии после настроек есть лишние данные.</translation>
    </message>
    <message>
        <source>The backup is damaged: its checksum does not match.</source>
        <translation>Резервная копия повреждена: контрольная сумма не совпадает.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>Не удаётся создать папку %1.</translation>
    </message>
    <message>
        <source>The backup %1 cannot be written.</source>
        <translation>Не удаётся записать резервную копию %1.</translation>
    </message>
</context>
<context>
    <name>fwupdate</name>
    <message>
        <source>Обновление прошивки ЖВ</source>
        <translation>Обновление микропрограммы ЖВ</translation>
    </message>
    <message>
        <source>Укажите путь к фалу с обновлением:</source>
        <translation>Укажите путь к файлу с обновлением:</translation>
    </message>
    <message>
        <source>Выбрать</source>
        <translation>Выбрать</translation>
    </message>
    <message>
        <source>Текущая версия прошивки:</source>
        <translation>Текущая версия микропрограммы:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Новая версия прошивки:</source>
        <translation>Новая версия микропрограммы:</translation>
    </message>
    <message>
        <source>Укажите путь к файлу</source>
        <translation>Укажите путь к файлу</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>VerificationController</name>
    <message>
        <source>Sessions cannot be recorded until this is mended.</source>
        <translation>Сеансы не будут записываться, пока это не исправлено.</translation>
    </message>
    <message>
        <source>Verification</source>
        <translation>Поверка</translation>
    </message>
    <message>
        <source>The results database cannot be used.</source>
        <translation>Базу результатов нельзя использовать.</translation>
    </message>
    <message numerus="yes">
        <source>A verification of %1 (serial number %2), started %3, was not finished. It holds %n point(s).</source>
        <translation>
            <numerusform>Поверка %1 (заводской номер %2), начатая %3, не завершена. В ней %n точка.</numerusform>
            <numerusform>Поверка %1 (заводской номер %2), начатая %3, не завершена. В ней %n точки.</numerusform>
            <numerusform>Поверка %1 (заводской номер %2), начатая %3, не завершена. В ней %n точек.</numerusform>
        </translation>
    </message>
    <message>
        <source>Continue it?</source>
        <translation>Продолжить её?</translation>
    </message>
    <message>
        <source>Abandon it? It stays in the results with its points, marked abandoned, and is never reported as a verification.</source>
        <translation>Прервать её? Она останется в результатах со своими точками, с отметкой «прервана», и никогда не попадёт в отчёт как поверка.</translation>
    </message>
    <message>
        <source>The session goes on where it was left.</source>
        <translation>Сеанс продолжается с того места, где он был оставлен.</translation>
    </message>
    <message>
        <source>The VRC left: the session goes on when the VRC with serial number %1 is connected again.</source>
        <translation>ЖВ отключён: сеанс продолжится, когда снова будет подключён ЖВ с серийным номером %1.</translation>
    </message>
    <message>
        <source>No VRC is connected: a session takes its reference from the connected VRC.</source>
        <translation>ЖВ не подключён: сеанс берёт эталон у подключённого ЖВ.</translation>
    </message>
    <message>
        <source>The VRC is in its firmware update mode: points are taken only while it runs its firmware.</source>
        <translation>ЖВ в режиме обновления микропрограммы: точки снимаются, только пока он работает по своей микропрограмме.</translation>
    </message>
    <message>
        <source>Another VRC (serial number %1) is connected: this session goes on only with the VRC with serial number %2.</source>
        <translation>Подключён другой ЖВ (серийный номер %1): этот сеанс продолжается только с ЖВ с серийным номером %2.</translation>
    </message>
    <message>
        <source>Session started. Type each reading of the UUT and press Enter.</source>
        <translation>Сеанс начат. Вводите каждое показание СИ и нажимайте Enter.</translation>
    </message>
    <message>
        <source>Give the serial number of the UUT.</source>
        <translation>Укажите заводской номер СИ.</translation>
    </message>
    <message>
        <source>Give the operator's name.</source>
        <translation>Укажите имя поверителя.</translation>
    </message>
    <message>
        <source>The connected VRC gave no identity to record as the reference.</source>
        <translation>Подключённый ЖВ не сообщил данных, которые можно записать как эталон.</translation>
    </message>
    <message>
        <source>The tolerance in % of the reading must be a number, such as 0.5.</source>
        <translation>Допуск в % от показания должен быть числом, например 0,5.</translation>
    </message>
    <message>
        <source>The tolerance in digits must be a whole number from 0.</source>
        <translation>Допуск в единицах младшего разряда должен быть целым числом от 0.</translation>
    </message>
    <message>
        <source>The temperature must be a number in °C.</source>
        <translation>Температура должна быть числом в °C.</translation>
    </message>
    <message>
        <source>The humidity must be a number from 0 to 100 %.</source>
        <translation>Влажность должна быть числом от 0 до 100 %.</translation>
    </message>
    <message>
        <source>The reference uncertainty must be a number in %.</source>
        <translation>Неопределённость эталона должна быть числом в %.</translation>
    </message>
    <message>
        <source>The session cannot start:</source>
        <translation>Сеанс нельзя начать:</translation>
    </message>
    <message>
        <source>The VRC moved on to another point while the reading was typed, so it was not recorded. Check the reading against the point shown now and type it again.</source>
        <translation>Пока вводилось показание, ЖВ перешёл к другой точке, поэтому оно не записано. Сверьте показание с точкой, показанной сейчас, и введите его снова.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a reading: type a number above zero, with a point or a comma before its decimals.</source>
        <translation>«%1» — не показание: введите число больше нуля, с точкой или запятой перед дробной частью.</translation>
    </message>
    <message>
        <source>Point %1 recorded.</source>
        <translation>Точка %1 записана.</translation>
    </message>
    <message>
        <source>Strike out point %1? It stays in the record, marked, and no longer counts in the verdict.</source>
        <translation>Вычеркнуть точку %1? Она останется в записи, с отметкой, и больше не учитывается в заключении.</translation>
    </message>
    <message>
        <source>The session has no point that counts: take points first, or abandon it.</source>
        <translation>В сеансе нет учитываемых точек: сначала снимите точки или прервите сеанс.</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>годен</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>НЕ ГОДЕН</translation>
    </message>
    <message>
        <source>Finish the verification of %1 (serial number %2)? Its verdict is %3. A finished record can no longer be changed.</source>
        <translation>Завершить поверку %1 (заводской номер %2)? Заключение: %3. Завершённую запись изменить нельзя.</translation>
    </message>
    <message>
        <source>Abandon this session? It stays in the results with its points, marked abandoned, and is never reported as a verification.</source>
        <translation>Прервать этот сеанс? Он останется в результатах со своими точками, с отметкой «прерван», и никогда не попадёт в отчёт как поверка.</translation>
    </message>
    <message>
        <source>The verification is finished and kept in the results.</source>
        <translation>Поверка завершена и сохранена в результатах.</translation>
    </message>
    <message>
        <source>The session is abandoned; it stays in the results, marked so.</source>
        <translation>Сеанс прерван; он остаётся в результатах с этой отметкой.</translation>
    </message>
    <message>
        <source>Empty fields took the values of this UUT's verification of %1.</source>
        <translation>Пустые поля заполнены значениями поверки этого СИ от %1.</translation>
    </message>
    <message>
        <source>The VRC presents %1 (resistance entry).</source>
        <translation>ЖВ воспроизводит %1 (ввод сопротивления).</translation>
    </message>
    <message>
        <source>%1 V</source>
        <translation>%1 В</translation>
    </message>
    <message>
        <source>no voltage</source>
        <translation>без напряжения</translation>
    </message>
    <message>
        <source>No points yet.</source>
        <translation>Точек пока нет.</translation>
    </message>
    <message numerus="yes">
        <source>Verdict: pass (%n point(s)).</source>
        <translation>
            <numerusform>Заключение: годен (%n точка).</numerusform>
            <numerusform>Заключение: годен (%n точки).</numerusform>
            <numerusform>Заключение: годен (%n точек).</numerusform>
        </translation>
    </message>
    <message>
        <source>Verdict: FAIL (%1 of %2 points outside the limit).</source>
        <translation>Заключение: НЕ ГОДЕН (%1 из %2 точек вне допуска).</translation>
    </message>
    <message>
        <source>Finished.</source>
        <translation>Завершено.</translation>
    </message>
    <message>
        <source>Abandoned.</source>
        <translation>Прервано.</translation>
    </message>
    <message>
        <source>Reference: %1, serial number %2, firmware %3, settings sum %4.</source>
        <translation>Эталон: %1, серийный номер %2, микропрограмма %3, сумма настроек %4.</translation>
    </message>
    <message>
        <source>Reference: %1, serial number %2.</source>
        <translation>Эталон: %1, серийный номер %2.</translation>
    </message>
    <message>
        <source>Reference: no VRC connected.</source>
        <translation>Эталон: ЖВ не подключён.</translation>
    </message>
    <message>
        <source>Nothing was lost: press Enter to try again.</source>
        <translation>Ничего не потеряно: нажмите Enter, чтобы повторить.</translation>
    </message>
    <message>
        <source>The verification of %1 (serial number %2) is open elsewhere: %3.</source>
        <translation>Сеанс поверки %1 (заводской номер %2) открыт в другом окне: %3.</translation>
    </message>
    <message>
        <source>A session of your own can still be started.</source>
        <translation>Свой сеанс здесь можно начать.</translation>
    </message>
    <message>
        <source>The session cannot be started: %1.</source>
        <translation>Сеанс нельзя начать: %1.</translation>
    </message>
    <message>
        <source>Why is point %1 struck out? The reason is kept in the record and printed in the report.</source>
        <translation>Почему вычёркивается точка %1? Причина сохраняется в записи и печатается в протоколе.</translation>
    </message>
    <message>
        <source>Point %1 was not struck out: a point is struck out only with a reason.</source>
        <translation>Точка %1 не вычеркнута: точку вычёркивают только с указанием причины.</translation>
    </message>
    <message>
        <source>The verification of %1 (serial number %2) cannot be taken up here: %3.</source>
        <translation>Сеанс поверки %1 (заводской номер %2) нельзя продолжить здесь: %3.</translation>
    </message>
    <message numerus="yes">
        <source>%n more open elsewhere.</source>
        <translation>
            <numerusform>Ещё %n открыт в другом окне.</numerusform>
            <numerusform>Ещё %n открыты в другом окне.</numerusform>
            <numerusform>Ещё %n открыты в другом окне.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n more unfinished session(s) are offered at the next start.</source>
        <translation>
            <numerusform>Ещё %n незавершённый сеанс будет предложен при следующем запуске.</numerusform>
            <numerusform>Ещё %n незавершённых сеанса будут предложены при следующем запуске.</numerusform>
            <numerusform>Ещё %n незавершённых сеансов будут предложены при следующем запуске.</numerusform>
        </translation>
    </message>
    <message>
        <source>The reading was not recorded: the VRC presents no resistance now.</source>
        <translation>Показание не записано: ЖВ сейчас не воспроизводит сопротивление.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; has more digits than a reading holds (%2 characters at most): type it with fewer.</source>
        <translation>В «%1» больше цифр, чем вмещает показание (не более %2 знаков): введите его короче.</translation>
    </message>
    <message>
        <source>%1 %2 is above 10 000 TOhm, beyond any UUT's range: check the reading and its unit.</source>
        <translation>%1 %2 больше 10 000 ТОм, за пределами диапазона любого СИ: проверьте показание и его единицу.</translation>
    </message>
    <message>
        <source>The reading %1 %2 differs from the nominal %3 by more than a factor of 10. Check its unit. Record it as %1 %2?</source>
        <translation>Показание %1 %2 отличается от номинала %3 более чем в 10 раз. Проверьте единицу. Записать его как %1 %2?</translation>
    </message>
    <message>
        <source>Not recorded: check the reading and its unit.</source>
        <translation>Не записано: проверьте показание и его единицу.</translation>
    </message>
    <message>
        <source>Kept as the session started: finish or abandon the session to change it.</source>
        <translation>Сохраняется таким, как при начале сеанса: чтобы изменить, завершите или прервите сеанс.</translation>
    </message>
    <message>
        <source>program P%1 &quot;%2&quot;</source>
        <translation>программа P%1 «%2»</translation>
    </message>
    <message>
        <source>Point %1 of %2: %3, %4 (%5).</source>
        <translation>Точка %1 из %2: %3, %4 (%5).</translation>
    </message>
    <message>
        <source>A point of program P%1 &quot;%2&quot;: %3, %4.</source>
        <translation>Точка программы P%1 «%2»: %3, %4.</translation>
    </message>
    <message>
        <source>The VRC is not in its working mode: choose a program or the resistance entry on its panel (the Manual page).</source>
        <translation>ЖВ не в рабочем режиме: выберите программу или ввод сопротивления на его панели (вкладка «Ручной»).</translation>
    </message>
    <message>
        <source>Choose a program on the VRC&apos;s panel (the Manual page), then press START here.</source>
        <translation>Выберите программу на панели ЖВ (вкладка «Ручной»), затем нажмите ПУСК здесь.</translation>
    </message>
    <message>
        <source>Program P%1 is empty: choose another, or write it on the Programming page.</source>
        <translation>Программа P%1 пуста: выберите другую или запишите её на вкладке «Программирование».</translation>
    </message>
    <message>
        <source>The VRC waits for START: set the UUT to %1 V, then press START to apply the next resistance of P%2.</source>
        <translation>ЖВ ждёт ПУСК: установите на СИ %1 В, затем нажмите ПУСК, чтобы подать следующее сопротивление P%2.</translation>
    </message>
    <message>
        <source>The VRC waits for START: press START to apply the next resistance of P%1.</source>
        <translation>ЖВ ждёт ПУСК: нажмите ПУСК, чтобы подать следующее сопротивление P%1.</translation>
    </message>
    <message>
        <source>Start a session to record the UUT's readings.</source>
        <translation>Начните сеанс, чтобы записывать показания СИ.</translation>
    </message>
    <message>
        <source>Type the UUT's reading and press Enter; START follows.</source>
        <translation>Введите показание СИ и нажмите Enter; затем ПУСК.</translation>
    </message>
    <message>
        <source>Type the UUT's reading and press Enter.</source>
        <translation>Введите показание СИ и нажмите Enter.</translation>
    </message>
    <message>
        <source>Program P%1 is at its END: press START to run it again, or STOP to leave it.</source>
        <translation>Программа P%1 дошла до конца (END): нажмите ПУСК, чтобы пройти её снова, или СТОП, чтобы выйти.</translation>
    </message>
    <message>
        <source>A value is typed on the VRC but not applied: press START to apply it.</source>
        <translation>На ЖВ набрано значение, но не установлено: нажмите ПУСК, чтобы установить его.</translation>
    </message>
    <message>
        <source>Type a resistance on the VRC and press START, or choose a program.</source>
        <translation>Наберите сопротивление на ЖВ и нажмите ПУСК или выберите программу.</translation>
    </message>
    <message>
        <source>What the VRC presents cannot be taken as a point: apply a whole number of 10 kOhm, or run a program.</source>
        <translation>То, что воспроизводит ЖВ, нельзя взять как точку: установите целое число по 10 кОм или запустите программу.</translation>
    </message>
    <message>
        <source>No point is presented.</source>
        <translation>Точка не воспроизводится.</translation>
    </message>
</context>
<context>
    <name>PointsTableModel</name>
    <message>
        <source>kOhm</source>
        <translation>кОм</translation>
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
    <message>
        <source>Ohm</source>
        <translation>Ом</translation>
    </message>
    <message>
        <source>struck out</source>
        <translation>вычеркнута</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>годен</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>НЕ ГОДЕН</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>№</translation>
    </message>
    <message>
        <source>U, V</source>
        <translation>U, В</translation>
    </message>
    <message>
        <source>Nominal</source>
        <translation>Номинал</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Показание</translation>
    </message>
    <message>
        <source>Error, %</source>
        <translation>Погр., %</translation>
    </message>
    <message>
        <source>Limit, %</source>
        <translation>Допуск, %</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Итог</translation>
    </message>
    <message>
        <source>Previous, %</source>
        <translation>Ранее, %</translation>
    </message>
</context>
<context>
    <name>ResultsStore</name>
    <message>
        <source>The outbox cannot be read:</source>
        <translation>Очередь отправки не читается:</translation>
    </message>
    <message>
        <source>there is no such entry waiting.</source>
        <translation>такой записи в очереди нет.</translation>
    </message>
    <message>
        <source>The push cannot be noted:</source>
        <translation>Отправку не удаётся отметить:</translation>
    </message>
    <message>
        <source>The refusal cannot be noted:</source>
        <translation>Отказ не удаётся отметить:</translation>
    </message>
    <message>
        <source>The failed push cannot be noted:</source>
        <translation>Неудачную отправку не удаётся отметить:</translation>
    </message>
    <message>
        <source>The results database %1 cannot be opened:</source>
        <translation>Базу результатов %1 нельзя открыть:</translation>
    </message>
    <message>
        <source>its folder cannot be created.</source>
        <translation>нельзя создать её папку.</translation>
    </message>
    <message>
        <source>Qt's SQLite driver is not installed (Debian package libqt6sql6-sqlite).</source>
        <translation>не установлен драйвер SQLite для Qt (пакет Debian libqt6sql6-sqlite).</translation>
    </message>
    <message>
        <source>The results database %1 is not a regular file.</source>
        <translation>База результатов %1 — не обычный файл.</translation>
    </message>
    <message>
        <source>%1 is not a results database.</source>
        <translation>%1 — не база результатов.</translation>
    </message>
    <message>
        <source>The results database %1 was written by a newer version of this program (schema version %2; this one knows up to %3). It is left unchanged; update the program to use it.</source>
        <translation>База результатов %1 записана более новой версией программы (версия схемы %2; эта знает версии до %3). Она оставлена без изменений; чтобы работать с ней, обновите программу.</translation>
    </message>
    <message>
        <source>the results database is not open.</source>
        <translation>база результатов не открыта.</translation>
    </message>
    <message>
        <source>The results database %1 cannot be brought up to date:</source>
        <translation>Базу результатов %1 нельзя обновить:</translation>
    </message>
    <message>
        <source>The session cannot be started:</source>
        <translation>Сеанс нельзя начать:</translation>
    </message>
    <message>
        <source>The point cannot be recorded:</source>
        <translation>Точку нельзя записать:</translation>
    </message>
    <message>
        <source>The point cannot be struck out:</source>
        <translation>Точку нельзя вычеркнуть:</translation>
    </message>
    <message>
        <source>there is no such point that is not struck out already.</source>
        <translation>нет такой точки, которая ещё не вычеркнута.</translation>
    </message>
    <message>
        <source>The session's method cannot be changed:</source>
        <translation>Методику сеанса нельзя изменить:</translation>
    </message>
    <message>
        <source>there is no such open session.</source>
        <translation>нет такого открытого сеанса.</translation>
    </message>
    <message>
        <source>The session cannot be closed:</source>
        <translation>Сеанс нельзя закрыть:</translation>
    </message>
    <message>
        <source>The session cannot be withdrawn:</source>
        <translation>Сеанс нельзя отозвать:</translation>
    </message>
    <message>
        <source>a withdrawal needs a reason.</source>
        <translation>для отзыва нужна причина.</translation>
    </message>
    <message>
        <source>only a finished session can be withdrawn.</source>
        <translation>отозвать можно только завершённый сеанс.</translation>
    </message>
    <message>
        <source>The sessions cannot be read:</source>
        <translation>Сеансы нельзя прочитать:</translation>
    </message>
    <message>
        <source>The points cannot be read:</source>
        <translation>Точки нельзя прочитать:</translation>
    </message>
    <message>
        <source>a page holds 1 to %1 sessions.</source>
        <translation>на странице от 1 до %1 сеансов.</translation>
    </message>
    <message>
        <source>The sessions cannot be looked up:</source>
        <translation>Сеансы нельзя найти:</translation>
    </message>
    <message>
        <source>a session is looked up by 1 to 32 hex digits of its UUID.</source>
        <translation>сеанс ищут по 1–32 шестнадцатеричным цифрам его UUID.</translation>
    </message>
    <message>
        <source>another program is writing to the results database (%1); try again in a moment.</source>
        <translation>в базу результатов пишет другая программа (%1); повторите чуть позже.</translation>
    </message>
    <message>
        <source>the results database %1 is damaged (%2). It is left untouched; restore it from a backup copy.</source>
        <translation>база результатов %1 повреждена (%2). Она оставлена без изменений; восстановите её из резервной копии.</translation>
    </message>
    <message>
        <source>there is no such file.</source>
        <translation>такого файла нет.</translation>
    </message>
    <message>
        <source>%1 is not a results database, or it is damaged: %2. It is left untouched.</source>
        <translation>%1 — не база результатов, или она повреждена: %2. Файл оставлен без изменений.</translation>
    </message>
    <message>
        <source>%1 holds tables of another program (%2), not VRC Panel's results; it is left as it is.</source>
        <translation>%1 содержит таблицы другой программы (%2), а не результаты VRC Panel; файл оставлен как есть.</translation>
    </message>
    <message>
        <source>The results database %1 is damaged: it is shorter (%2 bytes) than its pages (%3 bytes), as if it was cut short. It is left untouched; restore it from a backup copy.</source>
        <translation>База результатов %1 повреждена: она короче (%2 байт), чем её страницы (%3 байт), как будто её обрезали. Она оставлена без изменений; восстановите её из резервной копии.</translation>
    </message>
    <message>
        <source>The results database %1 was written by an older version of this program (schema version %2) and is only read here. Open it once with VRC Panel, which brings it up to date (a copy of it, if it is an archive).</source>
        <translation>База результатов %1 записана более старой версией программы (версия схемы %2), а здесь она только читается. Откройте её один раз в VRC Panel, которая обновит её (если это архив — откройте копию).</translation>
    </message>
    <message>
        <source>the results database is open only to be read.</source>
        <translation>база результатов открыта только для чтения.</translation>
    </message>
    <message>
        <source>striking out needs a reason.</source>
        <translation>для вычёркивания нужна причина.</translation>
    </message>
    <message>
        <source>The session's event cannot be recorded:</source>
        <translation>Событие сеанса нельзя записать:</translation>
    </message>
    <message>
        <source>The session's events cannot be read:</source>
        <translation>События сеанса не читаются:</translation>
    </message>
</context>
<context>
    <name>LabDialog</name>
    <message>
        <source>Laboratory</source>
        <translation>Лаборатория</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Название</translation>
    </message>
    <message>
        <source>Address</source>
        <translation>Адрес</translation>
    </message>
    <message>
        <source>The laboratory could not be saved in %1: %2</source>
        <translation>Не удалось сохранить данные лаборатории в %1: %2</translation>
    </message>
</context>
<context>
    <name>SessionListModel</name>
    <message>
        <source>not yet sent</source>
        <translation>не отправлена</translation>
    </message>
    <message>
        <source>sent</source>
        <translation>отправлена</translation>
    </message>
    <message>
        <source>Bench</source>
        <translation>Стенд</translation>
    </message>
    <message>
        <source>Results server</source>
        <translation>Сервер результатов</translation>
    </message>
    <message>
        <source>open</source>
        <translation>открыт</translation>
    </message>
    <message>
        <source>finished</source>
        <translation>завершён</translation>
    </message>
    <message>
        <source>abandoned</source>
        <translation>прерван</translation>
    </message>
    <message>
        <source>withdrawn</source>
        <translation>отозван</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>годен</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>НЕ ГОДЕН</translation>
    </message>
    <message>
        <source>Started</source>
        <translation>Начат</translation>
    </message>
    <message>
        <source>UUT model</source>
        <translation>Модель СИ</translation>
    </message>
    <message>
        <source>Serial number</source>
        <translation>Заводской номер</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Заказчик</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Состояние</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Итог</translation>
    </message>
    <message>
        <source>Report</source>
        <translation>Протокол</translation>
    </message>
</context>
<context>
    <name>HistoryDialog</name>
    <message>
        <source>Reading the session from the results server...</source>
        <translation>Сессия читается с сервера результатов...</translation>
    </message>
    <message>
        <source>Report...</source>
        <translation>Протокол...</translation>
    </message>
    <message>
        <source>CSV...</source>
        <translation>CSV...</translation>
    </message>
    <message>
        <source>Save the report</source>
        <translation>Сохранить протокол</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>Файлы PDF (*.pdf)</translation>
    </message>
    <message>
        <source>The report was saved to %1.</source>
        <translation>Протокол сохранён в %1.</translation>
    </message>
    <message>
        <source>Save the points</source>
        <translation>Сохранить точки</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Файлы CSV (*.csv)</translation>
    </message>
    <message>
        <source>%1 could not be written: %2</source>
        <translation>Не удалось записать %1: %2</translation>
    </message>
    <message>
        <source>The points were saved to %1.</source>
        <translation>Точки сохранены в %1.</translation>
    </message>
    <message>
        <source>From</source>
        <translation>С</translation>
    </message>
    <message>
        <source>to</source>
        <translation>по</translation>
    </message>
    <message>
        <source>Withdraw</source>
        <translation>Отозвать</translation>
    </message>
    <message>
        <source>Verification history</source>
        <translation>Журнал поверок</translation>
    </message>
    <message>
        <source>Reason for withdrawing the chosen verification</source>
        <translation>Причина отзыва выбранной поверки</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Все</translation>
    </message>
    <message>
        <source>Pass</source>
        <translation>Годен</translation>
    </message>
    <message>
        <source>Fail</source>
        <translation>Не годен</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Открытые</translation>
    </message>
    <message>
        <source>UUT serial number</source>
        <translation>Заводской номер СИ</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Заказчик</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Итог</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Найти</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
    <message>
        <source>Choose a session to see its points.</source>
        <translation>Выберите сеанс, чтобы увидеть его точки.</translation>
    </message>
    <message>
        <source>Withdrawn: %1</source>
        <translation>Отозван: %1</translation>
    </message>
    <message>
        <source>Give the reason for withdrawing it.</source>
        <translation>Укажите причину отзыва.</translation>
    </message>
    <message>
        <source>Withdraw the verification of %1 (serial number %2)? It stays in the results, marked withdrawn, with this reason.</source>
        <translation>Отозвать поверку %1 (заводской номер %2)? Она останется в результатах с отметкой «отозвана» и этой причиной.</translation>
    </message>
    <message>
        <source>Only this bench's sessions are shown: %1</source>
        <translation>Показаны только сеансы этого стенда: %1</translation>
    </message>
    <message>
        <source>The report was not written: %1</source>
        <translation>Протокол не записан: %1</translation>
    </message>
    <message>
        <source>Report %1</source>
        <translation>Протокол %1</translation>
    </message>
    <message>
        <source>%1, serial number %2, customer %3</source>
        <translation>%1, заводской номер %2, заказчик %3</translation>
    </message>
    <message>
        <source>Operator %1</source>
        <translation>Поверитель %1</translation>
    </message>
    <message>
        <source>Reference %1, serial number %2, firmware %3</source>
        <translation>Эталон %1, серийный номер %2, микропрограмма %3</translation>
    </message>
    <message>
        <source>Tolerance ±(%1 % + %2 digits)</source>
        <translation>Допуск ±(%1 % + %2 ед. мл. разряда)</translation>
    </message>
    <message>
        <source>%1, serial number %2</source>
        <translation>%1, заводской номер %2</translation>
    </message>
    <message>
        <source>State: %1</source>
        <translation>Состояние: %1</translation>
    </message>
    <message>
        <source>State: %1, result: %2</source>
        <translation>Состояние: %1, итог: %2</translation>
    </message>
</context>
<context>
    <name>ErrorChart</name>
    <message>
        <source>Limit (±)</source>
        <translation>Допуск (±)</translation>
    </message>
    <message>
        <source>Outside the limit</source>
        <translation>Вне допуска</translation>
    </message>
    <message>
        <source>Nominal (logarithmic scale)</source>
        <translation>Номинал (логарифмическая шкала)</translation>
    </message>
    <message>
        <source>Error, %</source>
        <translation>Погрешность, %</translation>
    </message>
</context>
<context>
    <name>ReportBody</name>
    <message>
        <source>Verification report</source>
        <translation>Протокол поверки</translation>
    </message>
    <message>
        <source>UUT: %1, serial number %2</source>
        <translation>СИ: %1, заводской номер %2</translation>
    </message>
    <message>
        <source>Report %1, page %2 of %3</source>
        <translation>Протокол %1, стр. %2 из %3</translation>
    </message>
    <message>
        <source>WITHDRAWN %1: %2</source>
        <translation>ОТОЗВАН %1: %2</translation>
    </message>
    <message>
        <source>WITHDRAWN</source>
        <translation>ОТОЗВАН</translation>
    </message>
    <message>
        <source>not stated</source>
        <translation>не указано</translation>
    </message>
    <message>
        <source>±(%1 % of reading + %2 digits)</source>
        <translation>±(%1 % от показания + %2 ед. мл. разряда)</translation>
    </message>
    <message>
        <source>resistances applied by hand on the reference (no program)</source>
        <translation>сопротивления устанавливались на эталоне вручную (без программы)</translation>
    </message>
    <message>
        <source>program P%1 &quot;%2&quot; of the reference</source>
        <translation>программа P%1 «%2» эталона</translation>
    </message>
    <message>
        <source>program P%1 of the reference</source>
        <translation>программа P%1 эталона</translation>
    </message>
    <message>
        <source>Direct measurement: the UUT measures the resistance the reference presents and its reading is compared with the nominal; %1.</source>
        <translation>Прямое измерение: СИ измеряет сопротивление, воспроизводимое эталоном, и его показание сравнивается с номиналом; %1.</translation>
    </message>
    <message>
        <source>%1, serial number %2, firmware %3, settings byte sum %4</source>
        <translation>%1, серийный номер %2, микропрограмма %3, контрольная сумма настроек %4</translation>
    </message>
    <message>
        <source>not recorded</source>
        <translation>не записаны</translation>
    </message>
    <message>
        <source>temperature not recorded</source>
        <translation>температура не записана</translation>
    </message>
    <message>
        <source>temperature %1 °C</source>
        <translation>температура %1 °C</translation>
    </message>
    <message>
        <source>relative humidity not recorded</source>
        <translation>относительная влажность не записана</translation>
    </message>
    <message>
        <source>relative humidity %1 %</source>
        <translation>относительная влажность %1 %</translation>
    </message>
    <message>
        <source>No. %1</source>
        <translation>№ %1</translation>
    </message>
    <message>
        <source>This report was withdrawn on %1 and no longer attests the item's conformity. Reason: %2</source>
        <translation>Протокол отозван %1 и больше не подтверждает соответствие СИ. Причина: %2</translation>
    </message>
    <message>
        <source>Customer</source>
        <translation>Заказчик</translation>
    </message>
    <message>
        <source>Item verified (UUT)</source>
        <translation>Поверяемое СИ</translation>
    </message>
    <message>
        <source>%1, serial number %2</source>
        <translation>%1, заводской номер %2</translation>
    </message>
    <message>
        <source>UUT tolerance</source>
        <translation>Допуск СИ</translation>
    </message>
    <message>
        <source>Method</source>
        <translation>Методика</translation>
    </message>
    <message>
        <source>Reference (traceability)</source>
        <translation>Эталон (прослеживаемость)</translation>
    </message>
    <message>
        <source>VRC programmable resistance calibrator %1</source>
        <translation>программируемый калибратор сопротивления серии ЖВ %1</translation>
    </message>
    <message>
        <source>Expanded uncertainty of the reference</source>
        <translation>Расширенная неопределённость эталона</translation>
    </message>
    <message>
        <source>%1 % (k = 2)</source>
        <translation>%1 % (k = 2)</translation>
    </message>
    <message>
        <source>Conditions</source>
        <translation>Условия поверки</translation>
    </message>
    <message>
        <source>Verification started</source>
        <translation>Начало поверки</translation>
    </message>
    <message>
        <source>Verification finished</source>
        <translation>Окончание поверки</translation>
    </message>
    <message>
        <source>Operator</source>
        <translation>Поверитель</translation>
    </message>
    <message>
        <source>Report issued</source>
        <translation>Дата выдачи протокола</translation>
    </message>
    <message>
        <source>Previous verification</source>
        <translation>Предыдущая поверка</translation>
    </message>
    <message>
        <source>report %1 of %2</source>
        <translation>протокол %1 от %2</translation>
    </message>
    <message>
        <source>Particulars</source>
        <translation>Сведения</translation>
    </message>
    <message>
        <source>Results</source>
        <translation>Результаты</translation>
    </message>
    <message>
        <source>Points taken: %1; struck out (shown struck through, not counted): %2; outside the limit: %3. Error = (reading − nominal) / nominal × 100 %; the limit is the UUT's tolerance at the reading, in % of the nominal.</source>
        <translation>Снято точек: %1; вычеркнуто (показаны зачёркнутыми, не учитываются): %2; вне допуска: %3. Погрешность = (показание − номинал) / номинал × 100 %; допуск — предел допускаемой погрешности СИ при данном показании, в % от номинала.</translation>
    </message>
    <message>
        <source>&quot;Previous&quot; is the error at the same voltage and nominal in report %1.</source>
        <translation>«Ранее» — погрешность при том же напряжении и номинале по протоколу %1.</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>№</translation>
    </message>
    <message>
        <source>Nominal</source>
        <translation>Номинал</translation>
    </message>
    <message>
        <source>Reading</source>
        <translation>Показание</translation>
    </message>
    <message>
        <source>Error, %</source>
        <translation>Погр., %</translation>
    </message>
    <message>
        <source>Limit, %</source>
        <translation>Допуск, %</translation>
    </message>
    <message>
        <source>Previous, %</source>
        <translation>Ранее, %</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Итог</translation>
    </message>
    <message>
        <source>Test voltage: %1</source>
        <translation>Испытательное напряжение: %1</translation>
    </message>
    <message>
        <source>Statement of conformity</source>
        <translation>Заключение о соответствии</translation>
    </message>
    <message>
        <source>simple acceptance: a point passes when |error| ≤ limit; the UUT conforms when every point counted passes. The reference's uncertainty is stated above and is not deducted from the limit.</source>
        <translation>простое принятие: точка годна, если |погрешность| ≤ допуска; СИ соответствует, если годны все учитываемые точки. Неопределённость эталона указана выше и из допуска не вычитается.</translation>
    </message>
    <message>
        <source>Decision rule: %1</source>
        <translation>Правило принятия решения: %1</translation>
    </message>
    <message>
        <source>PASS</source>
        <translation>ГОДЕН</translation>
    </message>
    <message numerus="yes">
        <source>The UUT conforms to its tolerance %1 at all %n point(s) counted.</source>
        <translation>
            <numerusform>СИ соответствует допуску %1 в %n учитываемой точке.</numerusform>
            <numerusform>СИ соответствует допуску %1 во всех %n учитываемых точках.</numerusform>
            <numerusform>СИ соответствует допуску %1 во всех %n учитываемых точках.</numerusform>
        </translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>НЕ ГОДЕН</translation>
    </message>
    <message numerus="yes">
        <source>The UUT does not conform to its tolerance %1: outside the limit, %2 of the %n point(s) counted (%3).</source>
        <translation>
            <numerusform>СИ не соответствует допуску %1: вне допуска %2 из %n учитываемой точки (%3).</numerusform>
            <numerusform>СИ не соответствует допуску %1: вне допуска %2 из %n учитываемых точек (%3).</numerusform>
            <numerusform>СИ не соответствует допуску %1: вне допуска %2 из %n учитываемых точек (%3).</numerusform>
        </translation>
    </message>
    <message>
        <source>NO VERDICT</source>
        <translation>БЕЗ ЗАКЛЮЧЕНИЯ</translation>
    </message>
    <message>
        <source>No point counts: no statement of conformity can be made.</source>
        <translation>Нет учитываемых точек: заключение о соответствии невозможно.</translation>
    </message>
    <message>
        <source>Overall verdict: </source>
        <translation>Результат поверки: </translation>
    </message>
    <message>
        <source>Remarks</source>
        <translation>Примечания</translation>
    </message>
    <message>
        <source>The results relate only to the item verified.</source>
        <translation>Результаты относятся только к поверенному СИ.</translation>
    </message>
    <message>
        <source>This report shall not be reproduced except in full without the written approval of the laboratory.</source>
        <translation>Частичное воспроизведение протокола без письменного разрешения лаборатории не допускается.</translation>
    </message>
    <message>
        <source>Signatures</source>
        <translation>Подписи</translation>
    </message>
    <message>
        <source>Name and position</source>
        <translation>Ф. И. О. и должность</translation>
    </message>
    <message>
        <source>Signature and date</source>
        <translation>Подпись и дата</translation>
    </message>
    <message>
        <source>Verified by (operator)</source>
        <translation>Поверку выполнил (поверитель)</translation>
    </message>
    <message>
        <source>Authorised by</source>
        <translation>Протокол утвердил</translation>
    </message>
    <message>
        <source>End of report</source>
        <translation>Конец протокола</translation>
    </message>
    <message>
        <source>points %1</source>
        <translation>точки %1</translation>
    </message>
    <message>
        <source>point %1</source>
        <translation>точка %1</translation>
    </message>
    <message>
        <source>%1 applied by hand on the reference&apos;s resistance entry page</source>
        <comment>one point</comment>
        <translation>%1 задана вручную на странице ввода сопротивления эталона</translation>
    </message>
    <message>
        <source>%1 applied by hand on the reference (no program)</source>
        <comment>one point</comment>
        <translation>%1 задана на эталоне вручную (без программы)</translation>
    </message>
    <message>
        <source>%1 applied by hand on the reference's resistance entry page</source>
        <translation>%1 заданы вручную на странице ввода сопротивления эталона</translation>
    </message>
    <message>
        <source>%1 applied by hand on the reference (no program)</source>
        <translation>%1 заданы на эталоне вручную (без программы)</translation>
    </message>
    <message>
        <source>%1 from program P%2 of the reference</source>
        <translation>%1 по программе P%2 эталона</translation>
    </message>
    <message>
        <source>%1 from program P%2 &quot;%3&quot; of the reference</source>
        <translation>%1 по программе P%2 «%3» эталона</translation>
    </message>
    <message>
        <source>interrupted, and taken up again with every point recorded before: %1</source>
        <translation>прерывалась и была продолжена со всеми ранее записанными точками: %1</translation>
    </message>
    <message>
        <source>(the laboratory's address was not recorded with this verification)</source>
        <translation>(адрес лаборатории при этой поверке не записывался)</translation>
    </message>
    <message>
        <source>Interruptions</source>
        <translation>Перерывы</translation>
    </message>
    <message>
        <source>Point %1 was struck out on %2 by %3; reason: %4</source>
        <translation>Точка %1 вычеркнута %2, вычеркнул(а) %3; причина: %4</translation>
    </message>
    <message>
        <source>Point %1 was struck out; who struck it out, when and why was not recorded.</source>
        <translation>Точка %1 вычеркнута; кем, когда и почему — не записано.</translation>
    </message>
    <message>
        <source>Points struck out</source>
        <translation>Вычеркнутые точки</translation>
    </message>
</context>
<context>
    <name>ReportWords</name>
    <message>
        <source>kΩ</source>
        <translation>кОм</translation>
    </message>
    <message>
        <source>MΩ</source>
        <translation>МОм</translation>
    </message>
    <message>
        <source>GΩ</source>
        <translation>ГОм</translation>
    </message>
    <message>
        <source>TΩ</source>
        <translation>ТОм</translation>
    </message>
    <message>
        <source>Ω</source>
        <translation>Ом</translation>
    </message>
    <message>
        <source>%1 V</source>
        <translation>%1 В</translation>
    </message>
    <message>
        <source>no test voltage</source>
        <translation>без напряжения</translation>
    </message>
    <message>
        <source>struck out</source>
        <translation>вычеркнута</translation>
    </message>
    <message>
        <source>pass</source>
        <translation>годен</translation>
    </message>
    <message>
        <source>FAIL</source>
        <translation>НЕ ГОДЕН</translation>
    </message>
</context>
<context>
    <name>SessionReport</name>
    <message>
        <source>Only a finished or withdrawn verification has a report.</source>
        <translation>Протокол составляется только для завершённой или отозванной поверки.</translation>
    </message>
    <message>
        <source>The report could not be drawn.</source>
        <translation>Протокол не удалось сформировать.</translation>
    </message>
    <message>
        <source>The report is drawn with Qt Widgets: the program must run a QApplication.</source>
        <translation>Протокол рисуется средствами Qt Widgets: программа должна работать с QApplication.</translation>
    </message>
    <message>
        <source>The report %1 could not be written: %2</source>
        <translation>Не удалось записать протокол %1: %2</translation>
    </message>
</context>
<context>
    <name>LabSyncText</name>
    <message>
        <source>Results server: connecting...</source>
        <translation>Сервер результатов: подключение...</translation>
    </message>
    <message numerus="yes">
        <source>Results server: sending, %n not yet sent</source>
        <translation>
            <numerusform>Сервер результатов: отправка, не отправлена %n</numerusform>
            <numerusform>Сервер результатов: отправка, не отправлены %n</numerusform>
            <numerusform>Сервер результатов: отправка, не отправлено %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Results server: all sent</source>
        <translation>Сервер результатов: всё отправлено</translation>
    </message>
    <message numerus="yes">
        <source>Results server not reached: %n not yet sent</source>
        <translation>
            <numerusform>Сервер результатов недоступен: не отправлена %n</numerusform>
            <numerusform>Сервер результатов недоступен: не отправлены %n</numerusform>
            <numerusform>Сервер результатов недоступен: не отправлено %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Results server not reached</source>
        <translation>Сервер результатов недоступен</translation>
    </message>
    <message numerus="yes">
        <source>; %n refused by the server</source>
        <translation>
            <numerusform>; %n отклонена сервером</numerusform>
            <numerusform>; %n отклонены сервером</numerusform>
            <numerusform>; %n отклонено сервером</numerusform>
        </translation>
    </message>
    <message>
        <source>Next attempt at %1.</source>
        <translation>Следующая попытка в %1.</translation>
    </message>
    <message>
        <source>A refused session differs from the one the server holds under its id; it stays in this bench's results database.</source>
        <translation>Отклонённая сессия отличается от той, что хранится на сервере под тем же идентификатором; она остаётся в базе результатов этого стенда.</translation>
    </message>
    <message numerus="yes">
        <source>Results server does not answer: %n not yet sent</source>
        <translation>
            <numerusform>Сервер результатов не отвечает: не отправлена %n</numerusform>
            <numerusform>Сервер результатов не отвечает: не отправлены %n</numerusform>
            <numerusform>Сервер результатов не отвечает: не отправлено %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Results server does not answer</source>
        <translation>Сервер результатов не отвечает</translation>
    </message>
</context>
<context>
    <name>OutboxPusher</name>
    <message>
        <source>The session %1 is not in this bench's results database.</source>
        <translation>Сессии %1 нет в базе результатов этого стенда.</translation>
    </message>
    <message>
        <source>The withdrawal of session %1 is not sent: the session itself was refused by the server.</source>
        <translation>Отзыв сессии %1 не отправлен: сама сессия отклонена сервером.</translation>
    </message>
</context>
<context>
    <name>ResultsServerDialog</name>
    <message>
        <source>Results server</source>
        <translation>Сервер результатов</translation>
    </message>
    <message>
        <source>A PostgreSQL connection string or service, for example &lt;tt&gt;host=lab-db dbname=vrc user=bench3 sslmode=verify-full&lt;/tt&gt;. The server names this bench's sessions by the user it logs in as (bench3 here). The password goes in ~/.pgpass, never here. Leave empty to keep the results on this bench only.</source>
        <translation>Строка подключения PostgreSQL или имя службы, например &lt;tt&gt;host=lab-db dbname=vrc user=bench3 sslmode=verify-full&lt;/tt&gt;. Сервер называет сеансы этого стенда по пользователю, под которым стенд подключается (здесь bench3). Пароль указывается в ~/.pgpass, а не здесь. Оставьте пустым, чтобы результаты хранились только на этом стенде.</translation>
    </message>
    <message>
        <source>Connection</source>
        <translation>Подключение</translation>
    </message>
    <message>
        <source>The results server could not be saved in %1: %2</source>
        <translation>Сервер результатов не удалось сохранить в %1: %2</translation>
    </message>
</context>
<context>
    <name>LabStore</name>
    <message>
        <source>the lab's results server is not connected.</source>
        <translation>сервер результатов лаборатории не подключён.</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>нет ответа</translation>
    </message>
    <message>
        <source>The lab's results server cannot be reached:</source>
        <translation>Сервер результатов лаборатории недоступен:</translation>
    </message>
    <message>
        <source>Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql).</source>
        <translation>Драйвер PostgreSQL для Qt не установлен (пакет Debian libqt6sql6-psql).</translation>
    </message>
    <message>
        <source>The lab's results server cannot be used:</source>
        <translation>Сервер результатов лаборатории нельзя использовать:</translation>
    </message>
    <message>
        <source>The lab's results server has schema version %1; this program knows up to %2. Nothing was written; update the program.</source>
        <translation>Схема сервера результатов лаборатории версии %1; эта программа знает версии до %2. Ничего не записано; обновите программу.</translation>
    </message>
    <message>
        <source>The lab's results server has no tables of VRC Panel's schema version %1%2. Have a superuser run packaging/postgresql/schema.sql (README, section &quot;Lab results server&quot;).</source>
        <translation>На сервере результатов лаборатории нет таблиц схемы VRC Panel версии %1%2. Попросите суперпользователя выполнить packaging/postgresql/schema.sql (README, раздел «Lab results server»).</translation>
    </message>
    <message>
        <source>The session %1 cannot be pushed to the lab's results server:</source>
        <translation>Сессию %1 не удаётся отправить на сервер результатов лаборатории:</translation>
    </message>
    <message>
        <source>it is still open.</source>
        <translation>она ещё открыта.</translation>
    </message>
    <message>
        <source>the server neither took it nor holds it.</source>
        <translation>сервер её не принял и не хранит.</translation>
    </message>
    <message>
        <source>the server holds a different session under the same id, and it is left as it is.</source>
        <translation>сервер хранит другую сессию под тем же идентификатором; она оставлена как есть.</translation>
    </message>
    <message>
        <source>The withdrawal of session %1 cannot be pushed to the lab's results server:</source>
        <translation>Отзыв сессии %1 не удаётся отправить на сервер результатов лаборатории:</translation>
    </message>
    <message>
        <source>a withdrawal needs a reason.</source>
        <translation>для отзыва нужна причина.</translation>
    </message>
    <message>
        <source>a withdrawal needs its time.</source>
        <translation>для отзыва нужно время.</translation>
    </message>
    <message>
        <source>the server holds a different withdrawal of it, and it is left as it is.</source>
        <translation>сервер хранит другой её отзыв; он оставлен как есть.</translation>
    </message>
    <message>
        <source>The lab's sessions cannot be read:</source>
        <translation>Сессии лаборатории не читаются:</translation>
    </message>
    <message>
        <source>a page holds 1 to %1 sessions.</source>
        <translation>на странице от 1 до %1 сессий.</translation>
    </message>
    <message>
        <source>The session %1 cannot be read from the lab's results server:</source>
        <translation>Сессию %1 не удаётся прочитать с сервера результатов лаборатории:</translation>
    </message>
    <message>
        <source>The lab's sessions cannot be looked up:</source>
        <translation>Сессии лаборатории не удаётся найти:</translation>
    </message>
    <message>
        <source>a session is looked up by 1 to 32 hex digits of its UUID.</source>
        <translation>сессия ищется по 1–32 шестнадцатеричным цифрам её UUID.</translation>
    </message>
    <message>
        <source>The lab's results server has VRC Panel's schema version %1, older than this program's %2%3. Have a superuser run packaging/postgresql/upgrade-%2.sql (README, section &quot;Lab results server&quot;).</source>
        <translation>На сервере результатов лаборатории схема VRC Panel версии %1, более старая, чем версия %2 этой программы%3. Попросите суперпользователя выполнить packaging/postgresql/upgrade-%2.sql (README, раздел «Lab results server»).</translation>
    </message>
    <message>
        <source>, and this role may not change it (%1)</source>
        <translation>, а эта роль не может её изменить (%1)</translation>
    </message>
    <message>
        <source>this program does not know how the server keeps a column of it.</source>
        <translation>программа не знает, как сервер хранит один из её столбцов.</translation>
    </message>
    <message>
        <source>the server holds a session under the same id pushed by the bench &quot;%1&quot;, and it is left as it is.</source>
        <translation>сервер хранит под тем же идентификатором сессию, отправленную стендом «%1»; она оставлена как есть.</translation>
    </message>
    <message>
        <source>Qt's PostgreSQL driver could not be loaded: sqldrivers\qsqlpsql.dll, libpq.dll, libssl-3-x64.dll and libcrypto-3-x64.dll belong in the program's folder (install VRC Panel again).</source>
        <translation>Не удалось загрузить драйвер PostgreSQL для Qt: в папке программы должны быть sqldrivers\qsqlpsql.dll, libpq.dll, libssl-3-x64.dll и libcrypto-3-x64.dll (установите VRC Panel заново).</translation>
    </message>
</context>
<context>
    <name>ConnInfo</name>
    <message>
        <source>No results server is set.</source>
        <translation>Сервер результатов не задан.</translation>
    </message>
    <message>
        <source>The results server's setting is longer than %1 characters.</source>
        <translation>Настройка сервера результатов длиннее %1 символов.</translation>
    </message>
    <message>
        <source>The results server is set as keyword=value pairs (&quot;host=lab-db dbname=vrc&quot;) or a service (&quot;service=vrclab&quot;), not as a URI, which carries its password inline.</source>
        <translation>Сервер результатов задаётся парами ключ=значение («host=lab-db dbname=vrc») или службой («service=vrclab»), а не URI, который содержит пароль.</translation>
    </message>
    <message>
        <source>The results server's setting may not hold a ';'.</source>
        <translation>Настройка сервера результатов не может содержать «;».</translation>
    </message>
    <message>
        <source>The results server's setting is not keyword=value pairs, such as &quot;host=lab-db dbname=vrc user=bench3&quot; or &quot;service=vrclab&quot;.</source>
        <translation>Настройка сервера результатов — не пары ключ=значение, такие как «host=lab-db dbname=vrc user=bench3» или «service=vrclab».</translation>
    </message>
    <message>
        <source>Passwords are not stored by the program: put it in ~/.pgpass, as for every PostgreSQL client.</source>
        <translation>Программа не хранит пароли: укажите пароль в ~/.pgpass, как для любого клиента PostgreSQL.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a connection keyword.</source>
        <translation>«%1» — не ключ подключения.</translation>
    </message>
    <message>
        <source>%1 on %2</source>
        <translation>%1 на %2</translation>
    </message>
    <message>
        <source>the local server</source>
        <translation>локальный сервер</translation>
    </message>
    <message>
        <source>The client key's password is not stored by the program either: use a key file without one, readable by this user alone.</source>
        <translation>Пароль ключа клиента программа тоже не хранит: используйте файл ключа без пароля, доступный для чтения только этому пользователю.</translation>
    </message>
</context>
<context>
    <name>LabReader</name>
    <message>
        <source>The lab's results server does not answer.</source>
        <translation>Сервер результатов лаборатории не отвечает.</translation>
    </message>
</context>
<context>
    <name>LabSync</name>
    <message numerus="yes">
        <source>The results server took the connection but has not answered for %n s; the push waits for it.</source>
        <translation>
            <numerusform>Сервер результатов принял подключение, но не отвечает уже %n с; отправка ждёт ответа.</numerusform>
            <numerusform>Сервер результатов принял подключение, но не отвечает уже %n с; отправка ждёт ответа.</numerusform>
            <numerusform>Сервер результатов принял подключение, но не отвечает уже %n с; отправка ждёт ответа.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LockHolder</name>
    <message>
        <source>another program</source>
        <translation>другой программой</translation>
    </message>
    <message>
        <source>%1 (process %2 on %3)</source>
        <translation>%1 (процесс %2 на %3)</translation>
    </message>
</context>
<context>
    <name>SessionLock</name>
    <message>
        <source>it is being recorded by %1</source>
        <translation>его ведёт %1</translation>
    </message>
    <message>
        <source>its lock %1 cannot be made beside the results database</source>
        <translation>нельзя создать его блокировку %1 рядом с базой результатов</translation>
    </message>
</context>
</TS>
