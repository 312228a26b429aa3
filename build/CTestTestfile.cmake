# CMake generated Testfile for 
# Source directory: /work/main
# Build directory: /work/main/build
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("plugin")
subdirs("figure")
subdirs("targets")
subdirs("panel")
subdirs("sidefiles")
subdirs("resources")
subdirs("host")
subdirs("tools")
subdirs("app")
subdirs("tests")
