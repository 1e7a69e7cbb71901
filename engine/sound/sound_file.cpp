/*
 * Decodes Ogg Vorbis sound through libvorbisfile, which reads its bytes from a memory block or a
 * virtual-file-system file through the source_t callbacks. open_memory and open_path build a
 * source, and open passes it with a fresh decoder_t to ov_open_callbacks, then checks the layout
 * and records channels, rate and frame count. After that, read fills 16-bit interleaved frames and
 * seek moves by frame, while sound_file_decode reads a whole file into one buffer under a length
 * limit. Each sound_file_t owns both its source and its decoder, because the decoder reads through
 * the source for as long as it is open.
 */
#include "engine/sound_file.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

#include "engine/vfs.h"
#include "sound_state.h"

// False for a null path, a failed stat or anything that is not a plain file, such as a folder;
// size is written only on success.
bool sound_file_size(const char* path, long long& size)
{
    vfs_stat_t status{};
    if (!path || vfs_stat(path, &status) != 0 || (status.mode & vfs_mode_type_mask) != vfs_mode_file)
        return false;
    size = status.size;
    return true;
}

// Where the decoder's bytes come from: memory or a file of the virtual file system.
struct sound_file_t::source_t {
    // Memory source: data and size bound the block and at is the read position; the block is only
    // pointed to, so it must outlive the source.
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    // A virtual file handle, or -1 for a memory source; when set it takes precedence over the
    // memory fields and is closed with the source.
    int file = -1;

    ~source_t()
    {
        if (file >= 0)
            vfs_close(file);
    }

    size_t read(void* out, size_t bytes)
    {
        if (file >= 0) {
            // A file read asks for at most 1 MiB per call; an error and the end of the file both
            // come back as 0 bytes, which the decoder takes as the end of the data.
            const long got = vfs_read(file, out, static_cast<long>(std::min<size_t>(bytes, 1 << 20)));
            return got > 0 ? static_cast<size_t>(got) : 0;
        }
        // Memory reads copy only what remains, so at never passes size.
        const size_t got = std::min(bytes, size - at);
        if (got)
            std::memcpy(out, data + at, got);
        at += got;
        return got;
    }

    int seek(int64_t offset, int whence)
    {
        if (file >= 0)
            return vfs_seek(file, static_cast<long>(offset), whence) < 0 ? -1 : 0;
        // For memory the target is base plus offset and must stay within 0..size: with size 100
        // and at 40, SEEK_CUR +70 gives 110 and -50 gives -10, and both fail with -1, leaving at
        // unchanged.
        const int64_t base = whence == SEEK_SET   ? 0
                             : whence == SEEK_CUR ? static_cast<int64_t>(at)
                                                  : static_cast<int64_t>(size);
        if (offset > static_cast<int64_t>(size) - base || offset < -base)
            return -1;
        at = static_cast<size_t>(base + offset);
        return 0;
    }

    long tell() const { return file >= 0 ? vfs_seek(file, 0, SEEK_CUR) : static_cast<long>(at); }
};

// Holds the libvorbisfile state; open marks whether ov_clear must run when it is destroyed.
struct sound_file_t::decoder_t {
    OggVorbis_File vorbis{};
    bool open = false;
    ~decoder_t()
    {
        if (open)
            ov_clear(&vorbis);
    }
};

namespace {

size_t read_callback(void* out, size_t size, size_t count, void* source)
{
    // Guards the division below; the result counts whole elements of size bytes, so with size 2 a
    // 7-byte read reports 3.
    if (size == 0)
        return 0;
    return static_cast<sound_file_t::source_t*>(source)->read(out, size * count) / size;
}

int seek_callback(void* source, ogg_int64_t offset, int whence)
{
    return static_cast<sound_file_t::source_t*>(source)->seek(offset, whence);
}

long tell_callback(void* source) { return static_cast<sound_file_t::source_t*>(source)->tell(); }

}  // namespace

std::unique_ptr<sound_file_t> sound_file_t::open(std::unique_ptr<source_t> source, const std::string& name,
                                                 std::string& problem)
{
    std::unique_ptr<sound_file_t> file(new sound_file_t);
    file->source_ = std::move(source);
    file->decoder_ = std::make_unique<decoder_t>();
    file->name_ = name;
    // No close callback: the source's destructor closes its own file.
    const ov_callbacks callbacks = {read_callback, seek_callback, nullptr, tell_callback};
    if (ov_open_callbacks(file->source_.get(), &file->decoder_->vorbis, nullptr, 0, callbacks) != 0) {
        problem = "\"" + name + "\" is not an Ogg Vorbis file";
        return nullptr;
    }
    // Marked open before the layout check, so a file refused below still has its decoder cleared
    // when the discarded object is destroyed.
    file->decoder_->open = true;
    const vorbis_info* info = ov_info(&file->decoder_->vorbis, -1);
    // Only mono or stereo at 1000 to 192000 Hz is accepted; -1 asks for the info of the current
    // logical stream.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1000 || info->rate > 192000) {
        problem = "\"" + name + "\" has a layout this host does not play (1 or 2 channels, 1000 to 192000 Hz)";
        return nullptr;
    }
    file->channels_ = info->channels;
    file->rate_ = static_cast<int>(info->rate);
    const ogg_int64_t total = ov_pcm_total(&file->decoder_->vorbis, -1);
    // A negative total becomes 0 frames, which also pins seek to frame 0.
    file->frames_ = total > 0 ? total : 0;
    return file;
}

std::unique_ptr<sound_file_t> sound_file_t::open_memory(const uint8_t* data, size_t size, const std::string& name,
                                                        std::string& problem)
{
    auto source = std::make_unique<source_t>();
    source->data = data;
    // A null pointer becomes an empty block, so the decoder sees no bytes and open reports it as
    // not Ogg Vorbis.
    source->size = data ? size : 0;
    return open(std::move(source), name, problem);
}

std::unique_ptr<sound_file_t> sound_file_t::open_path(const char* path, std::string& problem)
{
    const std::string name = path ? path : "";
    long long size = 0;
    auto source = std::make_unique<source_t>();
    // A folder opens for reading too (it lists its names): only a file is a sound.
    source->file = sound_file_size(path, size) ? vfs_open(path, 0, 0) : -1;
    if (source->file < 0) {
        problem = "\"" + name + "\" cannot be opened";
        return nullptr;
    }
    return open(std::move(source), name, problem);
}

sound_file_t::~sound_file_t() = default;

long sound_file_t::read(int16_t* out, long count, std::string& problem)
{
    long frames = 0;
    // A frame is one 16-bit sample per channel: 2 bytes mono, 4 stereo.
    const long frame_bytes = 2L * channels_;
    while (frames < count) {
        int section = 0;
        const long want = (count - frames) * frame_bytes;
        char* at = reinterpret_cast<char*>(out + frames * channels_);
        // Asks for at most 64 KiB at a time as little-endian signed 16-bit words; got is a byte
        // count, not frames. With stereo and count 1000, want is 4000 bytes.
        const long got = ov_read(&decoder_->vorbis, at, static_cast<int>(std::min(want, 1L << 16)), 0, 2, 1, &section);
        // 0 is the end of the stream, so fewer than count frames may come back.
        if (got == 0)
            break;
        if (got < 0) {
            problem = "\"" + name_ + "\" is damaged or cut short";
            return -1;
        }
        // Each chained section is checked against the channel count fixed at open, since the frame
        // arithmetic depends on it.
        const vorbis_info* info = ov_info(&decoder_->vorbis, section);
        if (!info || info->channels != channels_) {
            problem = "\"" + name_ + "\" changes its channels midway";
            return -1;
        }
        frames += got / frame_bytes;
    }
    return frames;
}

bool sound_file_t::seek(int64_t frame)
{
    // The target is clamped to 0..frames_; true only when libvorbisfile succeeds.
    return ov_pcm_seek(&decoder_->vorbis, std::clamp<int64_t>(frame, 0, frames_)) == 0;
}

bool sound_file_decode(sound_file_t& file, sound_samples_t& out, std::string& problem)
{
    // Channels and rate are written before any check, so they are set even when false is returned.
    out.channels = file.channels();
    out.rate = file.rate();
    out.samples.clear();
    // Refuses early, before reserving, when the header's length is already too long.
    if (file.frames() > sound_file_whole_limit_frames) {
        problem = "\"" + file.name() + "\" is too long to be played whole";
        return false;
    }
    out.samples.reserve(static_cast<size_t>(file.frames()) * static_cast<size_t>(file.channels()));
    int16_t piece[4096];
    // A piece holds 4096 samples: 4096 frames mono, 2048 stereo.
    const long piece_frames = static_cast<long>(sizeof piece / sizeof piece[0]) / file.channels();
    for (;;) {
        const long got = file.read(piece, piece_frames, problem);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        out.samples.insert(out.samples.end(), piece, piece + got * file.channels());
        // Checked again while reading, since frames() is 0 when the length was not known.
        if (static_cast<int64_t>(out.samples.size()) > sound_file_whole_limit_frames * file.channels()) {
            problem = "\"" + file.name() + "\" is too long to be played whole";
            return false;
        }
    }
    if (out.samples.empty()) {
        problem = "\"" + file.name() + "\" holds no sound";
        return false;
    }
    return true;
}

bool sound_file_length_ms(const char* path, uint32_t& length_ms)
{
    std::string problem;
    const std::unique_ptr<sound_file_t> file = sound_file_t::open_path(path, problem);
    if (!file)
        return false;
    // Whole milliseconds, truncated and capped at UINT32_MAX: 44100 frames at 22050 Hz give 2000.
    length_ms = static_cast<uint32_t>(std::min<int64_t>(file->frames() * 1000 / file->rate(), UINT32_MAX));
    return true;
}
