@ECHO OFF
REM VEXTRIL.BAT: runs VEXTRIL.EXE in the add-on's directory for a DOS BBS, which
REM starts every door in its own directory.
REM
REM Menu command keys D-, command line for example
REM   C:\VEXT\VEXTRIL.BAT [%U] R 10
REM Another place for the add-on: change the two lines C: and CD \VEXT below.
REM
REM A batch file sees nine parameters at a time: up to eight are passed on as
REM they are; a longer line is gathered with SHIFT in VEXTARGS, which needs room
REM in the environment for the line.
C:
CD \VEXT
IF "%9"=="" VEXTRIL.EXE %1 %2 %3 %4 %5 %6 %7 %8
IF "%9"=="" GOTO END
SET VEXTARGS=
:WORD
IF "%1"=="" GOTO RUN
SET VEXTARGS=%VEXTARGS% %1
SHIFT
GOTO WORD
:RUN
VEXTRIL.EXE%VEXTARGS%
SET VEXTARGS=
:END
