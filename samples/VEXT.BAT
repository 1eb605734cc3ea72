@ECHO OFF
REM VEXT.BAT: runs vextril for a DOS BBS through the vext-spool service, which
REM answers from the machine outside the emulator through a shared folder.
REM
REM Menu command keys D-, command line for example
REM   C:\VEXT\VEXT.BAT %N * P WELCOME.ANS WELCOME.OUT
REM The first word is the node; "*" stands for the caller on line at that node
REM (the BBS must run multinode). A name in brackets may be given instead.
REM ERRORLEVEL is then vextril's exit code (255: no answer came; 254: the
REM service refused the request; 253: the service stopped while it ran, so it
REM may or may not have taken effect).
REM
REM Nothing here uses the environment: a door's command interpreter has little
REM room in it. Each node has a folder of its own in the spool folder.
REM
REM Quoted words, in DOSBox: its COMMAND /C, which runs the door's line, drops
REM every quote and splits the text at its blanks before this batch sees it:
REM W "Hi there" arrives as W Hi there (the message Hi), "" is lost, and a
REM redirection sign (less-than, greater-than, bar) inside quotes acts as if it
REM stood bare. A quoted text of several words comes through a CALL from a
REM batch of your own: HI.BAT holding
REM   @CALL C:\VEXT\VEXT.BAT %1 * W "Hi there"
REM and the door's line C:\VEXT\HI.BAT %N. The CALL keeps the text together
REM without its quotes, and the service quotes it again; a quoted single word
REM ("90210") arrives bare; "" arrives as an empty word, dropped at the line's
REM end; a redirection sign inside quotes acts here in the batch. MS-DOS's and
REM FreeDOS's COMMAND keep the quotes of the door's line, and each word is
REM passed on as it arrives. Where the host's machine runs VEXTRIL.EXE itself,
REM name it on the door's line: it takes its quoted words back from the line,
REM in DOSBox too.
IF "%1"=="" GOTO USAGE
REM The spool folder that vext-spool serves, as this DOS machine sees it: its
REM drive, then the folder. VEXTWAIT.COM is copied into it.
C:
CD \VEXT\SPOOL
REM DOSBox sees files made outside it only after RESCAN; elsewhere none is needed.
IF EXIST Z:\RESCAN.COM Z:\RESCAN.COM >NUL
IF EXIST Z:\SYSTEM\RESCAN.COM Z:\SYSTEM\RESCAN.COM >NUL
IF NOT EXIST %1\NUL MD %1
CD %1
REM An earlier request of this node still under way, left by a batch that gave
REM up waiting: this one is not sent.
IF EXIST VEXT.RUN GOTO BUSY
IF EXIST VEXT.TXT DEL VEXT.TXT
IF EXIST VEXT.END DEL VEXT.END
IF EXIST VEXT.REQ DEL VEXT.REQ

REM The request: VEXT1, a line "=" + parameter for each, END. It is written
REM under another name and renamed, so the service never reads half of it.
>VEXT.NEW ECHO.VEXT1
:WORD
IF "%1%2%3%4%5%6%7%8%9"=="" GOTO SEND
>>VEXT.NEW ECHO.=%1
SHIFT
GOTO WORD
:SEND
>>VEXT.NEW ECHO.END
REN VEXT.NEW VEXT.REQ
REM The longest wait for the answer, in seconds:
..\VEXTWAIT 30 VEXT.END
IF ERRORLEVEL 255 GOTO LATE
TYPE VEXT.TXT
IF EXIST Z:\RESCAN.COM Z:\RESCAN.COM >NUL
IF EXIST Z:\SYSTEM\RESCAN.COM Z:\SYSTEM\RESCAN.COM >NUL
DEL VEXT.TXT
REM RESCAN set ERRORLEVEL to 0: it is read again from the answer.
..\VEXTWAIT 1 VEXT.END
DEL VEXT.END
GOTO END

:LATE
IF EXIST Z:\RESCAN.COM Z:\RESCAN.COM >NUL
IF EXIST Z:\SYSTEM\RESCAN.COM Z:\SYSTEM\RESCAN.COM >NUL
IF EXIST VEXT.RUN GOTO SLOW
IF EXIST VEXT.REQ DEL VEXT.REQ
ECHO.VEXT.BAT: vext-spool did not answer; nothing was run.
GOTO END
:SLOW
ECHO.VEXT.BAT: vext-spool did not finish in time; its answer is not shown.
GOTO END
:BUSY
ECHO.VEXT.BAT: an earlier request of this node is still under way; nothing was run.
GOTO END
:USAGE
ECHO.usage: VEXT.BAT NODE * LETTER [OPTION ...]
ECHO.       VEXT.BAT NODE [USER NAME] LETTER [OPTION ...]
:END
