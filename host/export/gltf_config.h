// The glTF library as the host builds it: no image coding of its own (the exporter embeds
// PNG bytes it encodes itself, and readers skip image decoding).
// Include this instead of <tiny_gltf.h>; kelvo_host compiles the library's implementation.
#pragma once

#ifndef TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE
#endif
#ifndef TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#endif
#ifndef TINYGLTF_NO_EXTERNAL_IMAGE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#endif

#include <tiny_gltf.h>
