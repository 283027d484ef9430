# Lays out the demo application folder. Run by the build; keeps what a
# person changed there (the database, the settings) on later builds.
file(MAKE_DIRECTORY "${DST}")
if(NOT EXISTS "${DST}/demo.qz.xml")
  file(COPY "${SRC}/demo.qz.xml" DESTINATION "${DST}")
endif()
file(GLOB extras "${SRC}/*.rtf" "${SRC}/*.txt")
foreach(f IN LISTS extras)
  get_filename_component(n "${f}" NAME)
  if(NOT EXISTS "${DST}/${n}")
    file(COPY "${f}" DESTINATION "${DST}")
  endif()
endforeach()
# The folder is whole on its own: a copy of it switches languages from its
# own translations and opens its own database (named relative to it).
if(DEFINED TRANSLATIONS AND EXISTS "${TRANSLATIONS}")
  file(COPY "${TRANSLATIONS}/" DESTINATION "${DST}/translations" FILES_MATCHING PATTERN "lokalizacia.txt")
endif()
# The operator's guide is the program's, so a newer build replaces it.
if(DEFINED HELP AND EXISTS "${HELP}")
  file(COPY "${HELP}/" DESTINATION "${DST}/help")
endif()
if(NOT EXISTS "${DST}/tebo.ini")
  file(WRITE "${DST}/tebo.ini" "[MAIN]\r\nLAST_FILE=demo.qz.xml\r\n")
endif()
