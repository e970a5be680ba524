// PNG files through the Windows Imaging Component's encoder, as Debian has
// no libpng for mingw-w64. The picture is encoded into memory and then
// written with the C library, so a file that cannot be written says why in
// the same words as on Linux and a short file never stays behind.
#include "os/png_file.hpp"

#include <objbase.h>
#include <sys/stat.h>
#include <wincodec.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Releases a COM interface at the end of its scope.
template <typename T>
struct Com {
  T* p = nullptr;
  ~Com() {
    if (p) p->Release();
  }
  T* operator->() const { return p; }
  T** out() { return &p; }
};

std::string hresult_text(const char* what, HRESULT hr) {
  char text[80];
  std::snprintf(text, sizeof text, "%s failed (0x%08lx)", what, static_cast<unsigned long>(hr));
  return text;
}

// The encoder's bytes, or false with the reason.
bool encode(const uint32_t* pixels, int32_t w, int32_t h, std::vector<uint8_t>& png, std::string& error) {
  // Once per thread; the screenshots come on the main thread.
  static const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (FAILED(com) && com != RPC_E_CHANGED_MODE) {
    error = hresult_text("CoInitializeEx", com);
    return false;
  }
  Com<IWICImagingFactory> factory;
  Com<IStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> props;
  HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out()));
  if (FAILED(hr)) return error = hresult_text("the imaging component", hr), false;
  if (FAILED(hr = CreateStreamOnHGlobal(nullptr, TRUE, stream.out())))
    return error = hresult_text("CreateStreamOnHGlobal", hr), false;
  if (FAILED(hr = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) ||
      FAILED(hr = encoder->Initialize(stream.p, WICBitmapEncoderNoCache)) ||
      FAILED(hr = encoder->CreateNewFrame(frame.out(), props.out())) ||
      FAILED(hr = frame->Initialize(props.p)) || FAILED(hr = frame->SetSize(UINT(w), UINT(h))))
    return error = hresult_text("the PNG encoder", hr), false;
  // 8-bit RGB in the file; the encoder takes the bytes in BGR order.
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  if (FAILED(hr = frame->SetPixelFormat(&format)) || !IsEqualGUID(format, GUID_WICPixelFormat24bppBGR))
    return error = hresult_text("the PNG encoder's 24-bit format", hr), false;
  const UINT stride = UINT(w) * 3;
  std::vector<BYTE> rows(size_t(stride) * size_t(h));
  for (size_t i = 0, n = size_t(w) * size_t(h); i < n; ++i) {
    rows[3 * i] = BYTE(pixels[i]);
    rows[3 * i + 1] = BYTE(pixels[i] >> 8);
    rows[3 * i + 2] = BYTE(pixels[i] >> 16);
  }
  if (FAILED(hr = frame->WritePixels(UINT(h), stride, UINT(rows.size()), rows.data())) ||
      FAILED(hr = frame->Commit()) || FAILED(hr = encoder->Commit()))
    return error = hresult_text("the PNG encoder", hr), false;
  HGLOBAL memory = nullptr;
  if (FAILED(hr = GetHGlobalFromStream(stream.p, &memory)))
    return error = hresult_text("GetHGlobalFromStream", hr), false;
  STATSTG stat{};
  if (FAILED(hr = stream->Stat(&stat, STATFLAG_NONAME))) return error = hresult_text("IStream::Stat", hr), false;
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
  if (!bytes) return error = "GlobalLock failed", false;
  png.assign(bytes, bytes + size_t(stat.cbSize.QuadPart));
  GlobalUnlock(memory);
  return true;
}
}  // namespace

bool png_write_rgb(const std::string& path, const uint32_t* pixels, int32_t w, int32_t h,
                   std::string& error) {
  if (!pixels || w <= 0 || h <= 0) {
    error = "no picture to write";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  // Only a plain file of our own making is taken away after a failure.
  struct stat st {};
  const bool plain = ::fstat(::_fileno(file), &st) == 0 && S_ISREG(st.st_mode);
  std::vector<uint8_t> png;
  bool ok = encode(pixels, w, h, png, error);
  if (ok && (std::fwrite(png.data(), 1, png.size(), file) != png.size() || std::fflush(file) != 0)) {
    error = std::strerror(errno ? errno : EIO);
    ok = false;
  }
  if (std::fclose(file) != 0 && ok) {
    error = std::strerror(errno);
    ok = false;
  }
  if (!ok && plain) std::remove(path.c_str());
  return ok;
}
