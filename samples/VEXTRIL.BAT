@ECHO OFF
REM VEXTRIL.BAT: runs C:\VEXT\VEXTRIL.EXE with all its parameters, for a door's
REM line written for it, such as
REM   C:\VEXT\VEXTRIL.BAT [%U] R 10
REM A new line can name C:\VEXT\VEXTRIL.EXE itself: the program finds the
REM add-on's files beside it, and DOS's current directory stays the host's.
REM Another place for the add-on: change C:\VEXT in the two lines that run it.
REM
REM A batch file sees nine parameters at a time: up to eight are passed on as
REM they are; a longer line is gathered with SHIFT in VEXTARGS, which needs room
REM in the environment for the line. DOSBox drops the quotes of the parameters;
REM VEXTRIL.EXE takes them back from the door's line where the host's COMMAND /C
REM ran this batch with it.
IF "%9"=="" C:\VEXT\VEXTRIL.EXE %1 %2 %3 %4 %5 %6 %7 %8
IF "%9"=="" GOTO END
SET VEXTARGS=
:WORD
IF "%1"=="" GOTO RUN
SET VEXTARGS=%VEXTARGS% %1
SHIFT
GOTO WORD
:RUN
C:\VEXT\VEXTRIL.EXE%VEXTARGS%
SET VEXTARGS=
:END
