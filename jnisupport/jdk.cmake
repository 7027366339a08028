# The JDK 17 that the JNI natives are built against and whose javac and java
# compile and run the Java callers of the tests.  Included by every folder
# that needs it, in whichever order they are added.
include_guard(GLOBAL)

set(RAVO_JDK_HOME /usr/lib/jvm/java-17-openjdk-amd64 CACHE PATH "JDK 17 whose jni.h the natives are built against")
find_path(RAVO_JNI_INCLUDE jni.h HINTS ${RAVO_JDK_HOME}/include NO_DEFAULT_PATH)
find_path(RAVO_JNI_MD_INCLUDE jni_md.h HINTS ${RAVO_JDK_HOME}/include/linux NO_DEFAULT_PATH)
if(NOT RAVO_JNI_INCLUDE OR NOT RAVO_JNI_MD_INCLUDE)
  message(FATAL_ERROR "jni.h of JDK 17 not found under ${RAVO_JDK_HOME} (package openjdk-17-jdk-headless)")
endif()
find_program(RAVO_JAVAC javac HINTS ${RAVO_JDK_HOME}/bin NO_DEFAULT_PATH)
find_program(RAVO_JAVA java HINTS ${RAVO_JDK_HOME}/bin NO_DEFAULT_PATH)
if(NOT RAVO_JAVAC OR NOT RAVO_JAVA)
  message(FATAL_ERROR "javac and java of JDK 17 not found under ${RAVO_JDK_HOME} (package openjdk-17-jdk-headless)")
endif()

# ravo_java_test_classes(<target> <main class> <sources>...): compiles the
# Java caller of a JNI test, with the checks every caller shares, into
# java-classes/ of the calling folder's build tree at build time.
function(ravo_java_test_classes target main)
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/java-classes)
  set(sources ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/java/ravo/test/JniChecks.java ${ARGN})
  add_custom_command(
    OUTPUT ${classes}/${main}.class
    COMMAND ${CMAKE_COMMAND} -E make_directory ${classes}
    COMMAND ${RAVO_JAVAC} -encoding UTF-8 -Xlint:all -Werror -d ${classes} ${sources}
    DEPENDS ${sources}
    COMMENT "Compiling the Java caller ${main}")
  add_custom_target(${target} ALL DEPENDS ${classes}/${main}.class)
endfunction()
