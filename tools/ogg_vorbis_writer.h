/*
 * Turns interleaved float samples into an Ogg Vorbis file in one pass. The three header packets go
 * out first and are flushed onto pages of their own. The samples are then fed to the analyser in
 * pieces, split into one buffer per channel. Each piece is drained as blocks, then packets, then
 * pages, which go straight to the file. A final zero-length write ends the stream. Failed writes
 * collect in one flag instead of stopping early, so the encoder state is always cleared.
 */
#pragma once
// Encodes samples as an Ogg Vorbis file (libvorbisenc), the format the game's sounds are read in.
#include <vorbis/vorbisenc.h>

#include <cstdio>
#include <string>
#include <vector>

// Interleaved samples from -1 to 1 and their layout.
struct synth_sound_t {
    std::vector<float> samples;
    int channels = 1;
    int rate = 22050;
    // Integer division drops a trailing partial frame: 5 samples over 2 channels give 2 frames.
    size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
};

// Writes `sound` to `path` at the variable-bit-rate `quality` (-0.1 to 1); `serial` numbers the logical
// stream, so the same input always makes the same bytes. False with a message on stderr.
inline bool write_ogg_vorbis(const std::string& path, const synth_sound_t& sound, float quality, int serial)
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) {
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, sound.channels, sound.rate, quality) != 0) {
        std::fprintf(stderr, "make_sounds: the encoder refuses %d channels at %d Hz\n", sound.channels, sound.rate);
        vorbis_info_clear(&info);
        std::fclose(out);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "kavrenta make_sounds");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    bool written = true;
    ogg_page page;
    // Writes the shared `page` as it stands; once one write fails, the short-circuit skips every
    // later write but keeps the flag false.
    auto write_page = [&]() {
        written = written && std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), out) ==
                                 static_cast<size_t>(page.header_len);
        written = written && std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), out) ==
                                 static_cast<size_t>(page.body_len);
    };
    ogg_packet header, header_comment, header_code;
    vorbis_analysis_headerout(&dsp, &comment, &header, &header_comment, &header_code);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &header_comment);
    ogg_stream_packetin(&stream, &header_code);
    // Flushing here puts the headers on their own pages, so the first audio packet starts a fresh
    // page.
    while (ogg_stream_flush(&stream, &page))
        write_page();

    // Analysis in pieces, then the end of the stream.
    constexpr size_t piece = 1024;
    const size_t frames = sound.frames();
    for (size_t at = 0;; at += piece) {
        // The pieces run 0 once `at` passes the end: 2500 frames give 1024, 1024, 452 and then 0.
        const size_t count = at < frames ? std::min(piece, frames - at) : 0;
        if (count) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < sound.channels; ++c)
                    buffer[c][i] =
                        sound.samples[(at + i) * static_cast<size_t>(sound.channels) + static_cast<size_t>(c)];
        }
        // A count of 0 tells the analyser the stream has ended, so this pass drains the last
        // blocks. An empty sound reaches this on its first pass.
        vorbis_analysis_wrote(&dsp, static_cast<int>(count));
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page))
                    write_page();
            }
        }
        // The loop breaks only after the end-of-stream pass has been drained.
        if (!count)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        write_page();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    // Closing can fail on buffered data, so its result counts alongside the earlier writes.
    written = std::fclose(out) == 0 && written;
    if (!written)
        std::fprintf(stderr, "make_sounds: cannot write %s\n", path.c_str());
    return written;
}
