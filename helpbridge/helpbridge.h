/* The help display library libhelpbridge.so: opens the compiled HTML help
   (.chm) of a product in the user's language at a help topic.

   The help file is looked up in the folder named by the environment variable
   RAVO_HELP_DIR, then in "doc" beside the running program.  It must open as a
   CHM file, and a topic other than 0 must be in its context map; topic 0
   opens the file's default topic.  The viewer is started detached: the
   program named by RAVO_HELP_VIEWER when that is set, else xchm, with the
   arguments "--contextid=<topic>" (left out for the default topic) and the
   file.  When a help file holds the topic but the viewer cannot be started
   (xchm is not installed, say), a line on standard error names the viewer,
   the file and how to choose another viewer. */
#ifndef RAVO_HELPBRIDGE_H
#define RAVO_HELPBRIDGE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shows topic of the help of product (2: Ravo2D, any other: Ravo_Uno) in the
   language with the given index (0 de .. 13 ko), else in the product's file
   without language suffix.  1 when a viewer was started, else 0. */
__attribute__((visibility("default"))) int32_t displayTopic(int32_t product, int32_t language, int32_t topic);

#ifdef __cplusplus
}
#endif

#endif
