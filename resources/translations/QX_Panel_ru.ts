<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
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
</TS>
