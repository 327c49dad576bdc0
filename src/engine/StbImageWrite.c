/* The one translation unit that holds the PNG writer's implementation. */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
