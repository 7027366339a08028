#!/bin/sh
# The command hook of Ravo2D-4, run at project and calculation events with
# the arguments: drive, cache folder, program folder, stage (1 created,
# 2 new, 3 opened, 4 save, 5 calculation started, 6 finished, 7 stopped,
# 8 closing).  It may leave a command in "~oncmd" in the cache folder: line 1
# the command ("1" processing, "2" write the project file, "3" copy the
# cache into the folder of line 2 or the project folder, "4" revert,
# "5" as 3 and quit, "6" pack the archive named in line 2).
