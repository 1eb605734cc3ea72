@ECHO OFF
REM Runs vextril, a Linux program, for a DOS BBS under dosemu2.
REM
REM Door: menu command keys D-, option (at most 50 characters), for example
REM   VEXT [%U] P STATS.TXT C:\RG\TEMP\STATS.ANS
REM with this file named VEXT.BAT in a directory on the DOS PATH.
REM
REM dosemu2 runs only programs listed in $_unix_exec (dosemu.conf), looked up on
REM its own PATH:   $_unix_exec = "/usr/bin/vextril"
REM The program gets the Linux environment dosemu2 was started with, so start
REM dosemu2 with VEXT_DRIVE_C naming the directory that is the BBS's drive C:.
REM
REM A batch file sees nine words at a time: collect them all, then hand them on.
REM DOS ends a word at a comma, semicolon or equals sign as well as a blank, so
REM a text holding one of these arrives with a blank there instead.
REM The gathered line needs room in the DOS environment (SHELL=... /E:1024).
SET VEXTARGS=
:NEXT
IF X%1==X GOTO RUN
SET VEXTARGS=%VEXTARGS% %1
SHIFT
GOTO NEXT
:RUN
REM The add-on's directory, as a Linux path: the DOS one does not carry over.
unix -d /srv/bbs/vextril
unix vextril%VEXTARGS%
SET VEXTARGS=
