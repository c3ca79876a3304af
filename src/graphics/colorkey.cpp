/*
 * Sets the colour key either from explicit channel values or from the top-left pixel of a bitmap
 * file. DDSetTransmit writes the key into the Direct3D control record when lpDTCon exists;
 * otherwise it writes g_dwTransmit and the DirectDraw control record, each in the packing its path
 * compares against. DDSetTransmitFromFile loads the file into a temporary system-memory surface,
 * locks it, reads one pixel and, on the Direct3D paths, feeds the fields back through
 * DDSetTransmit. Every exit after a successful lock unlocks before releasing the temporary
 * surface.
 */
#include "graphics/colorkey.h"

#include "graphics/bitmap_file.h"
#include "graphics/bitmap_load.h"
#include "graphics/color.h"
#include "services/log.h"

int DDSetTransmit(BYTE red, BYTE green, BYTE blue) {
  if (lpDTCon) {
    // RGBTRIPLE holds blue first, so the channels are stored in reverse order of the arguments.
    lpDTCon->rgbTransmit = RGBTRIPLE{blue, green, red};
    WriteECLogf(
        "SetTrans lpDTCon->rgbTransmit.rgbtRed = %d,lpDTCon->rgbTransmit.rgbtGreen = %d,lpDTCon->rgbTransmit.rgbtBlue = %d",
        red, green, blue);
    if (g_nBpp == 16 || g_nBpp == 32) {
      lpDTCon->dwClearKey = 0;
      // The opaque ARGB form of the key, with alpha forced to 0xFF.
      lpDTCon->dwTransmitARGB = 0xFF000000u | DWORD{red} << 16 | DWORD{green} << 8 | blue;
      lpDTCon->wTransmit_16 = 0;
      if (g_nBpp == 16) {
        const COLORBITS& cb = g_ColorBits;
        // PackFields expects field-width values, not 0..255, and the alpha bit is set so that the
        // key matches an opaque back-buffer pixel.
        lpDTCon->wTransmitBack_16 = static_cast<WORD>(PackFields(cb, red, green, blue) | 1u << cb.nShiftA);
      } else {
        lpDTCon->wTransmitBack_16 = 0;
        // Here g_dwTransmit becomes dwClearKey, which was set to 0 above.
        g_dwTransmit = lpDTCon->dwClearKey;
      }
    }
    return 1;
  }
  // At 8 bpp nothing is stored on this path, yet the call still returns 1.
  if (g_nBpp == 16) {
    const COLORBITS& cb = g_ColorBits;
    // Scaled packing: red 255 into a 5-bit field gives 255 x 31 / 255 = 31; the mask keeps the low
    // 16 bits.
    g_dwTransmit = PackScaled(cb, red, green, blue) & 0xFFFF;
    WriteECLog("※16bit色で　DDSetTransmit(BYTE cbRed,BYTE cbGreen,BYTE cbBlue)　は未対応！");
    DebugErrorBoxf("Tr %d RGB32(%d,%d,%d) -> RGB16(%d,%d,%d)", static_cast<int>(g_dwTransmit), red, green, blue,
                   static_cast<int>(FieldTo255(FieldOf(g_dwTransmit, cb.nShiftR, cb.nMaskR), cb.nMaskR)),
                   static_cast<int>(FieldTo255(FieldOf(g_dwTransmit, cb.nShiftG, cb.nMaskG), cb.nMaskG)),
                   static_cast<int>(FieldTo255(FieldOf(g_dwTransmit, cb.nShiftB, cb.nMaskB), cb.nMaskB)));
  } else if (g_nBpp == 32) {
    g_dwTransmit = DWORD{red} << 16 | DWORD{green} << 8 | blue;
    if (g_lpDDCon) g_lpDDCon->rgbTransmit = RGBTRIPLE{blue, green, red};
  }
  return 1;
}

int DDSetTransmitFromFile(const char* fileName) {
  if (!fileName) return 0;
  DDSURFACEDATA temp;
  // The surface is built at the current depth in system memory so that its pixels can be locked
  // and read.
  const int code = DDCreateSurfaceFromFile(&temp, fileName, 0, g_nBpp, 1, DTMEMORYTYPE_SYSTEM, nullptr, 0, 0, 0, 0);
  // A code DDSurfaceErrorName rejects is logged and ends the call with 0 before anything is
  // locked.
  if (!DDSurfaceErrorName(code)) {
    WriteECLogf("%s 作成失敗！", fileName);
    return 0;
  }
  cSurfaceLock lock;
  if (!lock.Lock(&temp)) {
    WriteECLog("Lock 失敗！");
    DDReleaseSurface(&temp);
    return 0;
  }
  if (lpDTCon && g_nBpp == 16) {
    // The key is the file's top-left pixel as loaded into the 16-bit surface.
    const uint32_t pixel = lock.Row<uint16_t>(0)[0];
    g_dwTransmit = pixel;
    BitmapImage image;
    // The file is read a second time only for its palette; a read failure still unlocks and
    // releases before returning.
    if (!ReadBitmapFile(fileName, &image)) {
      DDUnlock(lock);
      DDReleaseSurface(&temp);
      return 0;
    }
    // Only an 8-bit bitmap with a palette records entry 0 as the source key.
    if (image.bitCount == 8 && !image.palette.empty()) {
      const BITMAPCOLOR& c = image.palette[0];
      lpDTCon->rgbTransmitSrc = RGBTRIPLE{c.blue, c.green, c.red};
    }
    const COLORBITS& cb = g_ColorBits;
    DDSetTransmit(static_cast<BYTE>(FieldOf(pixel, cb.nShiftR, cb.nMaskR)),
                  static_cast<BYTE>(FieldOf(pixel, cb.nShiftG, cb.nMaskG)),
                  static_cast<BYTE>(FieldOf(pixel, cb.nShiftB, cb.nMaskB)));
    // The fields go in as they are, not scaled to 0..255: the back buffer's
    // packed key matches the pixel, and the ARGB clear colour holds the
    // small field values (0xFF1F001F for magenta), as the original sets it.
    WriteECLogf("SetTrans(filename) lpDTCon->wTransmit_16 = (%x)", lpDTCon->wTransmit_16);
  } else if (lpDTCon) {
    // Other pixel sizes on this path leave the key unchanged but still return 1.
    if (lock.m_nBytes == 4) {
      const uint32_t pixel = lock.Row<uint32_t>(0)[0];
      DDSetTransmit(static_cast<BYTE>(pixel >> 16), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel));
    }
  } else {
    // DirectDraw compares raw pixels, so the value is stored as read, at the lock's pixel size.
    switch (lock.m_nBytes) {
      case 1: g_dwTransmit = lock.Row<uint8_t>(0)[0]; break;
      case 2: g_dwTransmit = lock.Row<uint16_t>(0)[0]; break;
      case 4: {
        const uint32_t pixel = lock.Row<uint32_t>(0)[0];
        g_dwTransmit = pixel;
        if (g_lpDDCon)
          g_lpDDCon->rgbTransmit =
              RGBTRIPLE{static_cast<BYTE>(pixel), static_cast<BYTE>(pixel >> 8), static_cast<BYTE>(pixel >> 16)};
        break;
      }
      default: break;
    }
  }
  DDUnlock(lock);
  DDReleaseSurface(&temp);
  return 1;
}

// Uses the first definition's file name; a null array returns 0.
int DDSetTransmitFromFile(const DDSURFACEDEF* defs) { return defs ? DDSetTransmitFromFile(defs[0].szFileName) : 0; }
