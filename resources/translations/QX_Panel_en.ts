<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>MainWindow</name>
    <message>
        <source>Сервер результатов...</source>
        <translation>Results server...</translation>
    </message>
    <message>
        <source>Журнал поверок...</source>
        <translation>Verification history...</translation>
    </message>
    <message>
        <source>Лаборатория...</source>
        <translation>Laboratory...</translation>
    </message>
    <message>
        <source>Поверка</source>
        <translation>Verification</translation>
    </message>
    <message>
        <source>Сеанс поверки</source>
        <translation>Verification session</translation>
    </message>
    <message>
        <source>Модель СИ</source>
        <translation>UUT model</translation>
    </message>
    <message>
        <source>Заводской номер</source>
        <translation>UUT serial number</translation>
    </message>
    <message>
        <source>Заказчик</source>
        <translation>Customer</translation>
    </message>
    <message>
        <source>Поверитель</source>
        <translation>Operator</translation>
    </message>
    <message>
        <source>Температура, °C</source>
        <translation>Temperature, °C</translation>
    </message>
    <message>
        <source>Влажность, %</source>
        <translation>Humidity, %</translation>
    </message>
    <message>
        <source>Допуск, ± % показания</source>
        <translation>Tolerance, ± % of reading</translation>
    </message>
    <message>
        <source>Допуск, + ед. мл. разряда</source>
        <translation>Tolerance, + digits</translation>
    </message>
    <message>
        <source>Неопределённость эталона, % (k=2)</source>
        <translation>Reference uncertainty, % (k=2)</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Finish</translation>
    </message>
    <message>
        <source>Прервать</source>
        <translation>Abandon</translation>
    </message>
    <message>
        <source>Показание СИ</source>
        <translation>UUT reading</translation>
    </message>
    <message>
        <source>Затем ПУСК</source>
        <translation>Then START</translation>
    </message>
    <message>
        <source>Вычеркнуть точку</source>
        <translation>Strike out point</translation>
    </message>
    <message>
        <source>Калибратор ЖВ</source>
        <translation>VRC</translation>
    </message>
    <message>
        <source>Ручной</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Программа управления калибратором серии ЖВ</source>
        <translation>VRC panel</translation>
    </message>
    <message>
        <source>Tuning</source>
        <translation>Tuning</translation>
    </message>
    <message>
        <source>Программирование</source>
        <translation>Programming</translation>
    </message>
    <message>
        <source> Программа </source>
        <translation> Program </translation>
    </message>
    <message>
        <source>Прибор</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Введите название тестируемого прибора, для которого составляется программа.&lt;/p&gt;&lt;p&gt;Название прибора может содержать только латинские буквы, цифры и пробел.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Enter the name of the tested device for which the program is made.&lt;/p&gt;&lt;p&gt;The device name can contain only Latin letters, figures and a blank.&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <source>Добавить U</source>
        <translation>Add U</translation>
    </message>
    <message>
        <source>Добавить испытательное напряжение, которое должен выставить пользователь на тестируемом приборе.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source> Файл </source>
        <translation> File </translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Сохранить текущую программу на жесткий диск.</source>
        <translation>Save current programm in HDD.</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Загрузить ранее записанную программу с жесткого диска.</source>
        <translation>Load programm from HDD.</translation>
    </message>
    <message>
        <source> Программирование </source>
        <translation> Programming </translation>
    </message>
    <message>
        <source>П1</source>
        <translation>P1</translation>
    </message>
    <message>
        <source>П2</source>
        <translation>P2</translation>
    </message>
    <message>
        <source>П3</source>
        <translation>P3</translation>
    </message>
    <message>
        <source>П4</source>
        <translation>P4</translation>
    </message>
    <message>
        <source>П5</source>
        <translation>P5</translation>
    </message>
    <message>
        <source>П6</source>
        <translation>P6</translation>
    </message>
    <message>
        <source>П7</source>
        <translation>P7</translation>
    </message>
    <message>
        <source>П8</source>
        <translation>P8</translation>
    </message>
    <message>
        <source>П9</source>
        <translation>P9</translation>
    </message>
    <message>
        <source>П10</source>
        <translation>P10</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Записать текущую программу в память калибратора.</source>
        <translation>Save current programm to VRC.</translation>
    </message>
    <message>
        <source>Считать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Стереть</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Сервис</source>
        <translation>Service</translation>
    </message>
    <message>
        <source> Серийный номер </source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>0</source>
        <translation>0</translation>
    </message>
    <message>
        <source>Тип ЖВ</source>
        <translation>VRC Type</translation>
    </message>
    <message>
        <source> Калибровка </source>
        <translation>Self-test</translation>
    </message>
    <message>
        <source>Калибровка</source>
        <translation>Self-test</translation>
    </message>
    <message>
        <source>Запустить программу калибровки</source>
        <translation>Strat self-test</translation>
    </message>
    <message>
        <source> Ввод коэффициентов </source>
        <translation>Coefficients input</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Установть значения по умолчанию.</source>
        <translation>Set default values.</translation>
    </message>
    <message>
        <source>Записать коэффициенты в калибратор</source>
        <translation>Save coefficients to VRC</translation>
    </message>
    <message>
        <source>Тестирование новых команд</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл</source>
        <translation>File</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>Блокировка клавиатуры</source>
        <translation>Keyboard lock</translation>
    </message>
    <message>
        <source>Спящий режим</source>
        <translation>Sleep mode</translation>
    </message>
    <message>
        <source>Помощь</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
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
        <translation>Lock</translation>
    </message>
    <message>
        <source>Разблокировать</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>Выключен</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>10 минут</source>
        <translation>10 mins</translation>
    </message>
    <message>
        <source>30 минут</source>
        <translation>30 mins</translation>
    </message>
    <message>
        <source>60 минут</source>
        <translation>60 mins</translation>
    </message>
    <message>
        <source>Обновление прошивки</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Вызов справки</source>
        <translation>Open help</translation>
    </message>
    <message>
        <source>A VRC seems to be attached but cannot be opened: this user may lack the permission. See &quot;Device permissions&quot; in the README.</source>
        <translation>A VRC seems to be attached but cannot be opened: this user may lack the permission. See &quot;Device permissions&quot; in the README.</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>To add additional tested resistance in the program.</source>
        <translation>To add additional tested resistance in the program.</translation>
    </message>
    <message>
        <source>To remove the given resistance from the program.</source>
        <translation>To remove the given resistance from the program.</translation>
    </message>
    <message>
        <source>:/images/start_ru.png</source>
        <translation>:/images/start_en.png</translation>
    </message>
    <message>
        <source>:/images/5_ru.png</source>
        <translation>:/images/5_en.png</translation>
    </message>
    <message>
        <source>:/images/0_ru.png</source>
        <translation>:/images/0_en.png</translation>
    </message>
    <message>
        <source>:/images/comma_ru.png</source>
        <translation>:/images/comma_en.png</translation>
    </message>
    <message>
        <source>Kavrin QX Settings (*.qx)</source>
        <translation>Kavrin QX Settings (*.qx)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>No more voltages can be added to this program!</source>
        <translation>No more voltages can be added to this program!</translation>
    </message>
    <message>
        <source>No more resistances can be added to this voltage!</source>
        <translation>No more resistances can be added to this voltage!</translation>
    </message>
    <message>
        <source>New program</source>
        <translation>New program</translation>
    </message>
    <message>
        <source>This will clear current program without saving. Continue?</source>
        <translation>This will clear current program without saving. Continue?</translation>
    </message>
    <message>
        <source>Please fill device name!</source>
        <translation>Please fill device name!</translation>
    </message>
    <message>
        <source>Please fill all ampty voltage fields!</source>
        <translation>Please fill all ampty voltage fields!</translation>
    </message>
    <message>
        <source>Please fill all empty resistance fields!</source>
        <translation>Please enter correct values!</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Cannot execute the action while VRC executes the program.</source>
        <translation>Cannot execute the action while VRC executes the program.</translation>
    </message>
    <message>
        <source>Save program to VRC?</source>
        <translation>Save program to VRC?</translation>
    </message>
    <message>
        <source>Saving completed.</source>
        <translation>Saving completed.</translation>
    </message>
    <message>
        <source>An error while saving occured!</source>
        <translation>An error while saving occured!</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Erase</translation>
    </message>
    <message>
        <source>Erase selected program from VRC?</source>
        <translation>Erase selected program from VRC?</translation>
    </message>
    <message>
        <source>Erasing completed.</source>
        <translation>Erasing completed.</translation>
    </message>
    <message>
        <source>An error while erasing occured!</source>
        <translation>An error while erasing occured!</translation>
    </message>
    <message>
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>Loading the program from VRC will clear currently edited program. Continue?</source>
        <translation>Loading the program from VRC will clear currently edited program. Continue?</translation>
    </message>
    <message>
        <source>Save program</source>
        <translation>Save program</translation>
    </message>
    <message>
        <source>The program could not be saved to %1.</source>
        <translation>The program could not be saved to %1.</translation>
    </message>
    <message>
        <source>Load program</source>
        <translation>Load program</translation>
    </message>
    <message>
        <source>The file %1 is too large to be a program.</source>
        <translation>The file %1 is too large to be a program.</translation>
    </message>
    <message>
        <source>%1 and %2 beyond the program&apos;s limits were not loaded.</source>
        <translation>%1 and %2 beyond the program&apos;s limits were not loaded.</translation>
    </message>
    <message numerus="yes">
        <source>%n voltage(s)</source>
        <translation>
            <numerusform>%n voltage</numerusform>
            <numerusform>%n voltages</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n resistance(s)</source>
        <translation>
            <numerusform>%n resistance</numerusform>
            <numerusform>%n resistances</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n voltage(s) beyond the five of a program were not loaded.</source>
        <translation>
            <numerusform>%n voltage beyond the five of a program was not loaded.</numerusform>
            <numerusform>%n voltages beyond the five of a program were not loaded.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n resistance(s) beyond the 59 of a voltage were not loaded.</source>
        <translation>
            <numerusform>%n resistance beyond the 59 of a voltage was not loaded.</numerusform>
            <numerusform>%n resistances beyond the 59 of a voltage were not loaded.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n voltage(s) outside 0 to 5000 V were loaded as empty.</source>
        <translation>
            <numerusform>%n voltage outside 0 to 5000 V was loaded as empty.</numerusform>
            <numerusform>%n voltages outside 0 to 5000 V were loaded as empty.</numerusform>
        </translation>
    </message>
    <message>
        <source>The device name may hold only Latin letters, digits, space and hyphen, at most 10 characters; it was loaded as &quot;%1&quot;.</source>
        <translation>The device name may hold only Latin letters, digits, space and hyphen, at most 10 characters; it was loaded as &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Сохранить настройки ЖВ...</source>
        <translation>Back up VRC settings...</translation>
    </message>
    <message>
        <source>Восстановить настройки ЖВ...</source>
        <translation>Restore VRC settings...</translation>
    </message>
    <message>
        <source>VRC settings backups (*.vrcimg)</source>
        <translation>VRC settings backups (*.vrcimg)</translation>
    </message>
    <message>
        <source>No service password is set on this computer. An administrator sets one with the command

vrc-panel --set-service-password

(see &quot;Service password&quot; in the README).</source>
        <translation>No service password is set on this computer. An administrator sets one with the command

vrc-panel --set-service-password

(see &quot;Service password&quot; in the README).</translation>
    </message>
    <message>
        <source>Enter password</source>
        <translation>Enter password</translation>
    </message>
    <message>
        <source>Please enter service engineer&apos;s password</source>
        <translation>Please enter service engineer&apos;s password</translation>
    </message>
    <message>
        <source>Password is incorrect</source>
        <translation>Password is incorrect</translation>
    </message>
    <message>
        <source>R%1: the value is too large for the instrument (at most 4.294967295 TOhm).</source>
        <translation>R%1: the value is too large for the instrument (at most 4.294967295 TOhm).</translation>
    </message>
    <message>
        <source>Save new serial number?</source>
        <translation>Save new serial number?</translation>
    </message>
    <message>
        <source>An error while saving serial number occured!</source>
        <translation>An error while saving serial number occured!</translation>
    </message>
    <message>
        <source>Save new device type?</source>
        <translation>Save new device type?</translation>
    </message>
    <message>
        <source>New VRC type</source>
        <translation>New VRC type</translation>
    </message>
    <message>
        <source>Do you want to reset R values to defaults for this type of VRC?</source>
        <translation>Do you want to reset R values to defaults for this type of VRC?</translation>
    </message>
    <message>
        <source>An error while saving device type occured!</source>
        <translation>An error while saving device type occured!</translation>
    </message>
    <message>
        <source>Please fill empty resistance fields!</source>
        <translation>Please fill empty resistance fields!</translation>
    </message>
    <message>
        <source>Save new coefficients to VRC?</source>
        <translation>Save new coefficients to VRC?</translation>
    </message>
    <message>
        <source>Saving completed</source>
        <translation>Saving completed</translation>
    </message>
    <message>
        <source>An error while saving new coefficients occured!</source>
        <translation>An error while saving new coefficients occured!</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>This will reset all values to defaults. Continue?</source>
        <translation>This will reset all values to defaults. Continue?</translation>
    </message>
    <message>
        <source>Calibrate</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>Start self-test programm?</source>
        <translation>Start self-test programm?</translation>
    </message>
    <message>
        <source>The VRC settings could not be backed up, so nothing was written to the VRC.
%1</source>
        <translation>The VRC settings could not be backed up, so nothing was written to the VRC.
%1</translation>
    </message>
    <message>
        <source>Back up VRC settings</source>
        <translation>Back up VRC settings</translation>
    </message>
    <message>
        <source>The VRC settings could not be saved to %1.</source>
        <translation>The VRC settings could not be saved to %1.</translation>
    </message>
    <message>
        <source>serial number %1, type %2</source>
        <translation>serial number %1, type %2</translation>
    </message>
    <message>
        <source>Restore VRC settings</source>
        <translation>Restore VRC settings</translation>
    </message>
    <message>
        <source>Restore</source>
        <translation>Restore</translation>
    </message>
    <message>
        <source>%1 cannot be restored: %2</source>
        <translation>%1 cannot be restored: %2</translation>
    </message>
    <message>
        <source>This backup was taken from another VRC (serial number %1); the connected VRC has serial number %2. Its calibration coefficients belong to the other instrument.</source>
        <translation>This backup was taken from another VRC (serial number %1); the connected VRC has serial number %2. Its calibration coefficients belong to the other instrument.</translation>
    </message>
    <message>
        <source>Backup of %1, %2.
Connected VRC: %3.

Write the backup into the VRC? Everything it stores is replaced.</source>
        <translation>Backup of %1, %2.
Connected VRC: %3.

Write the backup into the VRC? Everything it stores is replaced.</translation>
    </message>
    <message>
        <source>The settings were written and read back unchanged.</source>
        <translation>The settings were written and read back unchanged.</translation>
    </message>
    <message>
        <source>An error occurred while writing the settings.</source>
        <translation>An error occurred while writing the settings.</translation>
    </message>
    <message>
        <source>The settings read back from the VRC differ from the backup; the restore failed.</source>
        <translation>The settings read back from the VRC differ from the backup; the restore failed.</translation>
    </message>
    <message>
        <source>Firmware %1 is running</source>
        <translation>Firmware %1 is running</translation>
    </message>
    <message>
        <source>Firmware update</source>
        <translation>Firmware update</translation>
    </message>
    <message>
        <source>The VRC is running firmware %1, not %2 from the update file: it may have rejected the update. Check the file and update again.</source>
        <translation>The VRC is running firmware %1, not %2 from the update file: it may have rejected the update. Check the file and update again.</translation>
    </message>
    <message>
        <source>A firmware update is running. Stopping it leaves the VRC in its update mode until it is updated again. Quit anyway?</source>
        <translation>A firmware update is running. Stopping it leaves the VRC in its update mode until it is updated again. Quit anyway?</translation>
    </message>
    <message>
        <source>ПУСК</source>
        <translation>START</translation>
    </message>
    <message>
        <source>СТОП</source>
        <translation>STOP</translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 G</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 T</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ModelManager</name>
    <message>
        <source>:/images/0_ru.png</source>
        <translation>:/images/0_en.png</translation>
    </message>
    <message>
        <source>:/images/comma_ru.png</source>
        <translation>:/images/comma_en.png</translation>
    </message>
    <message>
        <source>:/images/P1_ru.png</source>
        <translation>:/images/P1_en.png</translation>
    </message>
    <message>
        <source>:/images/P2_ru.png</source>
        <translation>:/images/P2_en.png</translation>
    </message>
    <message>
        <source>:/images/P3_ru.png</source>
        <translation>:/images/P3_en.png</translation>
    </message>
    <message>
        <source>:/images/P4_ru.png</source>
        <translation>:/images/P4_en.png</translation>
    </message>
    <message>
        <source>:/images/P5_ru.png</source>
        <translation>:/images/P5_en.png</translation>
    </message>
    <message>
        <source>:/images/P6_ru.png</source>
        <translation>:/images/P6_en.png</translation>
    </message>
    <message>
        <source>:/images/P7_ru.png</source>
        <translation>:/images/P7_en.png</translation>
    </message>
    <message>
        <source>:/images/P8_ru.png</source>
        <translation>:/images/P8_en.png</translation>
    </message>
    <message>
        <source>:/images/P9_ru.png</source>
        <translation>:/images/P9_en.png</translation>
    </message>
    <message>
        <source>:/images/P10_ru.png</source>
        <translation>:/images/P10_en.png</translation>
    </message>
    <message>
        <source>:/images/save_ru.png</source>
        <translation>:/images/save_en.png</translation>
    </message>
    <message>
        <source>Ready for update</source>
        <translation>Ready for update</translation>
    </message>
    <message>
        <source>:/images/clear_ru.png</source>
        <translation>:/images/clear_en.png</translation>
    </message>
    <message>
        <source>:/images/export_ru.png</source>
        <translation>:/images/export_en.png</translation>
    </message>
    <message>
        <source>Set necessary value</source>
        <translation>Type in</translation>
    </message>
    <message>
        <source>of resistance and</source>
        <translation>the resistance</translation>
    </message>
    <message>
        <source>press START</source>
        <translation>and press START</translation>
    </message>
    <message>
        <source>:/images/start_ru.png</source>
        <translation>:/images/start_en.png</translation>
    </message>
    <message>
        <source>Select required </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>test programm </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>and press START</source>
        <translation>and press START</translation>
    </message>
    <message>
        <source>The program is not defined</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> %1 V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Clear all recorded values?</source>
        <translation>Clear all recorded values?</translation>
    </message>
    <message>
        <source>Save values</source>
        <translation>Save values</translation>
    </message>
    <message>
        <source>Excel CSV (*.csv)</source>
        <translation>Excel CSV (*.csv)</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>The values could not be saved to %1.</source>
        <translation>The values could not be saved to %1.</translation>
    </message>
</context>
<context>
    <name>QCalibrator</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>This VRC uses another protocol. No communication is possible.</source>
        <translation>This VRC uses another protocol. No communication is possible.</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>This VRC is not fully compatible with the software. Only firmware update feature is guaranteed to be working.</source>
        <translation>This VRC is not fully compatible with the software. Only firmware update feature is guaranteed to be working.</translation>
    </message>
    <message>
        <source>Cannot read settings from VRC!</source>
        <translation>Cannot read settings from VRC!</translation>
    </message>
</context>
<context>
    <name>QFWUpdateDialog</name>
    <message>
        <source>Select update file</source>
        <translation>Select update file</translation>
    </message>
    <message>
        <source>Firmware file (*.vfw)</source>
        <translation>Firmware file (*.vfw)</translation>
    </message>
    <message>
        <source>Ready for updating.</source>
        <translation>Ready for updating.</translation>
    </message>
    <message>
        <source>Firmware file damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnect the VRC</source>
        <translation>Disconnect the VRC and press button &quot;5&quot; on it</translation>
    </message>
    <message>
        <source>Connect the VRC back.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updating... %1%</source>
        <translation>Updating... %1%</translation>
    </message>
    <message>
        <source>Update error. Please check connection and retry.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update finished.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update finished. Please disconnect and power off the VRC.</source>
        <translation>Update finished. Please disconnect and power off the VRC.</translation>
    </message>
    <message>
        <source>Updating... %1% (about %2 min left)</source>
        <translation>Updating... %1% (about %2 min left)</translation>
    </message>
</context>
<context>
    <name>QMyPanel</name>
    <message>
        <source>:/images/clear_ru.png</source>
        <translation>:/images/clear_en.png</translation>
    </message>
    <message>
        <source>:/images/export_ru.png</source>
        <translation>:/images/export_en.png</translation>
    </message>
</context>
<context>
    <name>QMyScreen</name>
    <message>
        <source>Not connected</source>
        <translation>Not connected</translation>
    </message>
    <message>
        <source>Sleep mode</source>
        <translation>Sleep mode</translation>
    </message>
    <message>
        <source>Direct lock</source>
        <translation>Direct lock</translation>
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
        <translation>KOhm</translation>
    </message>
    <message>
        <source>MOhm</source>
        <translation>MOhm</translation>
    </message>
    <message>
        <source>GOhm</source>
        <translation>GOhm</translation>
    </message>
    <message>
        <source>TOhm</source>
        <translation>TOhm</translation>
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
        <translation>Delete</translation>
    </message>
    <message>
        <source>Удалить подпрограмму для данного напряжения?</source>
        <translation>Really delete the subprogramm for this voltage?</translation>
    </message>
</context>
<context>
    <name>QVersionDialog</name>
    <message>
        <source>Версия</source>
        <translation>Version</translation>
    </message>
    <message>
        <source>Программа управления</source>
        <translation>VRC panel</translation>
    </message>
    <message>
        <source>калибратором</source>
        <translation>control software</translation>
    </message>
    <message>
        <source>Версия программы</source>
        <translation>Program version</translation>
    </message>
    <message>
        <source>2.63</source>
        <translation>2.63</translation>
    </message>
    <message>
        <source>Версия ПО калибратора</source>
        <translation>VRC firmware</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Серийный номер калибратора</source>
        <translation>VRC serial number</translation>
    </message>
    <message>
        <source>Тип калибратора</source>
        <translation>VRC type</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>ReportBody</name>
    <message numerus="yes">
        <source>The UUT conforms to its tolerance %1 at all %n point(s) counted.</source>
        <translation>
            <numerusform>The UUT conforms to its tolerance %1 at the %n point counted.</numerusform>
            <numerusform>The UUT conforms to its tolerance %1 at all %n points counted.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>The UUT does not conform to its tolerance %1: outside the limit, %2 of the %n point(s) counted (%3).</source>
        <translation>
            <numerusform>The UUT does not conform to its tolerance %1: outside the limit, %2 of the %n point counted (%3).</numerusform>
            <numerusform>The UUT does not conform to its tolerance %1: outside the limit, %2 of the %n points counted (%3).</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SettingsBackup</name>
    <message>
        <source>The file is not a VRC settings backup.</source>
        <translation>The file is not a VRC settings backup.</translation>
    </message>
    <message>
        <source>The backup is incomplete.</source>
        <translation>The backup is incomplete.</translation>
    </message>
    <message>
        <source>The backup holds settings of a different length.</source>
        <translation>The backup holds settings of a different length.</translation>
    </message>
    <message>
        <source>The backup has extra data after the settings.</source>
        <translation>The backup has extra data after the settings.</translation>
    </message>
    <message>
        <source>The backup is damaged: its checksum does not match.</source>
        <translation>The backup is damaged: its checksum does not match.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>The file cannot be read.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be created.</source>
        <translation>The folder %1 cannot be created.</translation>
    </message>
    <message>
        <source>The backup %1 cannot be written.</source>
        <translation>The backup %1 cannot be written.</translation>
    </message>
</context>
<context>
    <name>fwupdate</name>
    <message>
        <source>Обновление прошивки ЖВ</source>
        <translation>VRC firmware update</translation>
    </message>
    <message>
        <source>Укажите путь к фалу с обновлением:</source>
        <translation>Locate the update file:</translation>
    </message>
    <message>
        <source>Выбрать</source>
        <translation>Browse</translation>
    </message>
    <message>
        <source>Текущая версия прошивки:</source>
        <translation>Current firmware version:</translation>
    </message>
    <message>
        <source>-</source>
        <translation>-</translation>
    </message>
    <message>
        <source>Новая версия прошивки:</source>
        <translation>New firmware version:</translation>
    </message>
    <message>
        <source>Укажите путь к файлу</source>
        <translation>Locate the update</translation>
    </message>
    <message>
        <source>Применить</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>VerificationController</name>
    <message numerus="yes">
        <source>A verification of %1 (serial number %2), started %3, was not finished. It holds %n point(s).</source>
        <translation>
            <numerusform>A verification of %1 (serial number %2), started %3, was not finished. It holds %n point.</numerusform>
            <numerusform>A verification of %1 (serial number %2), started %3, was not finished. It holds %n points.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Verdict: pass (%n point(s)).</source>
        <translation>
            <numerusform>Verdict: pass (%n point).</numerusform>
            <numerusform>Verdict: pass (%n points).</numerusform>
        </translation>
    </message>
</context>
</TS>
