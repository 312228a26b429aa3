# Copies a three.js add-on module into the page's vendor folder with its bare 'three' import
# turned into a relative one, so that it loads in the view's worker, which has no import map.
# Usage: cmake -DFROM=<file> -DTO=<file> -DTHREE=<path of three.module.js relative to TO> -P vendor_module.cmake
file(READ ${FROM} text)
string(REPLACE "from 'three';" "from '${THREE}';" text "${text}")
file(WRITE ${TO} "${text}")
