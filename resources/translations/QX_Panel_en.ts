<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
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
</TS>
