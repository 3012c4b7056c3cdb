# Writes PAGE: the SHELL page with the SCRIPT file in place of {{{ SCRIPT }}}.
file(READ ${SHELL} shell)
file(READ ${SCRIPT} script)
string(FIND "${script}" "</script" closing)
if(NOT closing EQUAL -1)
  message(FATAL_ERROR "${SCRIPT} holds </script, which would end the page's script early")
endif()
string(REPLACE "{{{ SCRIPT }}}" "<script>\n${script}\n</script>" page "${shell}")
file(WRITE ${PAGE} "${page}")
