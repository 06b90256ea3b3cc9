"""Screenshots of the X server the walk runs on, read straight from the server with Xlib's
XGetImage (through ctypes: a grab takes milliseconds, so steps can compare pictures often):
whole-screen PNGs for the steps, rectangles as PNGs for the user guide, raw pixels for
comparisons."""
import ctypes
import ctypes.util
import os
import struct
import zlib

_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


class _X:
    def __init__(self):
        lib = ctypes.CDLL(ctypes.util.find_library("X11"))
        lib.XOpenDisplay.restype = ctypes.c_void_p
        lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        lib.XDefaultRootWindow.restype = ctypes.c_ulong
        lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        lib.XGetImage.restype = ctypes.POINTER(_XImage)
        lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        lib.XFree.argtypes = [ctypes.c_void_p]
        lib.XDisplayWidth.argtypes = lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib = lib
        self.display = lib.XOpenDisplay(os.environ["DISPLAY"].encode())
        if not self.display:
            raise RuntimeError(f"cannot open the display {os.environ['DISPLAY']}")
        self.root = lib.XDefaultRootWindow(self.display)

    def size(self):
        return (self.lib.XDisplayWidth(self.display, 0), self.lib.XDisplayHeight(self.display, 0))

    def rgb(self, rect):
        """The rectangle's pixels as RGB bytes (the server's 32-bit BGRX little-endian)."""
        x, y, w, h = rect
        image = self.lib.XGetImage(self.display, self.root, x, y, w, h, _ALL_PLANES, _ZPIXMAP)
        if not image:
            raise RuntimeError(f"XGetImage failed for {rect}")
        try:
            im = image.contents
            if im.bits_per_pixel != 32:
                raise RuntimeError(f"unexpected {im.bits_per_pixel} bits a pixel")
            stride = im.bytes_per_line
            raw = ctypes.string_at(im.data, stride * h)
        finally:
            # XDestroyImage is a macro calling the image's own destroy function; freeing the
            # data and the structure does the same for an image from XGetImage.
            self.lib.XFree(ctypes.cast(image.contents.data, ctypes.c_void_p))
            self.lib.XFree(ctypes.cast(image, ctypes.c_void_p))
        if stride != 4 * w:
            raw = b"".join(raw[row * stride:row * stride + 4 * w] for row in range(h))
        out = bytearray(3 * w * h)
        out[0::3] = raw[2::4]
        out[1::3] = raw[1::4]
        out[2::3] = raw[0::4]
        return bytes(out)


def png(width, height, rgb, level=6):
    """An RGB picture as PNG bytes."""
    stride = 3 * width
    rows = b"".join(b"\0" + rgb[row * stride:(row + 1) * stride] for row in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows, level)) + chunk(b"IEND", b""))


class Screen:
    def __init__(self, folder):
        self.folder = folder
        os.makedirs(folder, exist_ok=True)
        self.x = _X()
        self.size = self.x.size()

    def shot(self, name):
        """The whole screen as FOLDER/NAME.png; returns the path."""
        path = os.path.join(self.folder, name + ".png")
        self.save((0, 0, *self.size), path, level=1)
        return path

    def grab_rect(self, rect):
        """The pixels of a rectangle of the screen (RGB bytes), for comparisons."""
        return self.x.rgb(rect)

    def save(self, rect, path, level=9):
        """A rectangle of the screen as a PNG file."""
        os.makedirs(os.path.dirname(path), exist_ok=True)
        x, y, w, h = rect
        with open(path, "wb") as f:
            f.write(png(w, h, self.x.rgb(rect), level))
        return path

    def window_shot(self, rect, path):
        return self.save(rect, path)
