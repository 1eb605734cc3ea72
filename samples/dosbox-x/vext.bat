@ECHO OFF
REM NOT RECOMMENDED. Runs vextril from a DOS BBS under DOSBox-X on Linux.
REM
REM DOSBox-X's START hands the whole line to /bin/sh. The shell reads the
REM caller's name before vextril does: a handle holding ; | & $ ` < > ( ) or
REM quotes is executed as shell commands with the rights of the user DOSBox-X
REM runs as, and a name in brackets is a file-name pattern. No wrapper can stop
REM that. The shell also removes the backslashes of DOS paths that START does
REM not turn into Linux paths (only names of existing files are turned).
REM Prefer dosemu2 (see ../dosemu2/vext.bat).
REM
REM Needs startcmd=true in the [dos] section of dosbox-x.conf, and DOSBox-X
REM started with VEXT_DRIVE_C in its environment. Door: menu command keys D-,
REM option for example   VEXT [%U] R 50
SET VEXTARGS=
:NEXT
IF X%1==X GOTO RUN
SET VEXTARGS=%VEXTARGS% %1
SHIFT
GOTO NEXT
:RUN
START cd /srv/bbs/vextril ; exec vextril%VEXTARGS%
SET VEXTARGS=
