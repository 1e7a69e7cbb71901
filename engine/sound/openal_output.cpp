// The OpenAL output: one source per live sound handle, effects decoded whole into shared buffers,
// streams (music) read a quarter second at a time into a short queue.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/check.h"
#include "engine/snd.h"
#include "engine/sound_file.h"
#include "sound_output.h"
#include "sound_state.h"

namespace {

// Buffers queued on a stream's source, and the time each holds.
constexpr int stream_buffer_count = 4;
// Each stream buffer holds rate / 4 frames. At 44100 Hz that is 11025 frames, so the four queued
// buffers cover about one second.
constexpr int stream_buffers_per_second = 4;
// Part of a sound's level kept through full occlusion or obstruction: a wall muffles, it does not mute.
constexpr float occluded_gain = 0.2f;

// A point or direction in the listener's frame: x to the right, y up, -z ahead.
struct listener_frame_t {
    float origin[3];
    float axes[3][3];  // right, up, back, as unit vectors in the world
    float velocity[3];
    float per_metre;  // world units in a metre

    // Points are measured from the listener's origin and velocities from the listener's own
    // velocity, so the source moves relative to the listener. Each difference is projected onto
    // the three axes and divided by per_metre to give metres.
    void to_listener(const float* world, bool is_point, float* out) const
    {
        float d[3];
        for (int i = 0; i < 3; ++i)
            d[i] = world[i] - (is_point ? origin[i] : velocity[i]);
        for (int a = 0; a < 3; ++a)
            out[a] = (axes[a][0] * d[0] + axes[a][1] * d[1] + axes[a][2] * d[2]) / per_metre;
    }
};

// The listener's frame from the recorder: the orientation matrix holds the axes in its columns.
listener_frame_t listener_frame()
{
    const snd_listener_t& listener = snd_record_listener();
    listener_frame_t frame{};
    for (int i = 0; i < 3; ++i) {
        frame.origin[i] = listener.position[i];
        frame.velocity[i] = listener.velocity[i];
    }
    for (int a = 0; a < 3; ++a) {
        float length = 0.0f;
        for (int i = 0; i < 3; ++i)
            length += listener.orientation[i * 4 + a] * listener.orientation[i * 4 + a];
        length = std::sqrt(length);
        for (int i = 0; i < 3; ++i)
            frame.axes[a][i] = length > 0.0f ? listener.orientation[i * 4 + a] / length : (i == a ? 1.0f : 0.0f);
    }
    // snd_distance_factor only accepts positive values, so dividing by per_metre is defined.
    frame.per_metre = snd_record_distance_factor();
    return frame;
}

// Every buffer holds 16-bit samples, and anything other than two channels is played as mono.
ALenum format_of(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// One sound handle as the device plays it.
struct voice_t {
    ALuint source = 0;
    // Null for effects, which play a shared buffer from effects_ instead.
    std::unique_ptr<sound_file_t> stream;
    ALuint buffers[stream_buffer_count] = {};
    bool stream_ended = false;
    // A copy of the handle's play counter. When the two differ, snd_play was called again and the
    // voice must rewind.
    int plays_seen = 0;
    bool started = false;  // the source was started for the current play
};

class openal_output_t final : public sound_output_t {
public:
    openal_output_t(ALCdevice* device, ALCcontext* context) : device_(device), context_(context)
    {
        stereo_angles_ = alIsExtensionPresent("AL_EXT_STEREO_ANGLES");
        // Linear clamped rolloff takes the gain from full at AL_REFERENCE_DISTANCE to silent at
        // AL_MAX_DISTANCE, with both distances set per source in place.
        alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    }

    // Sources and stream buffers are freed first, then the shared effect buffers, and the context
    // goes before the device, because OpenAL closes a device only once its context is gone.
    ~openal_output_t() override
    {
        for (auto& [sound, voice] : voices_)
            release(voice);
        for (auto& [path, buffer] : effects_)
            if (buffer)
                alDeleteBuffers(1, &buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    void apply(const sound_mix_t& mix) override { mix_ = mix; }

    // Called before a handle is deleted, so its source and buffers do not outlive it.
    void forget(const snd_sound_t* sound) override
    {
        const auto found = voices_.find(sound);
        if (found == voices_.end())
            return;
        release(found->second);
        voices_.erase(found);
    }

    void seek(const snd_sound_t* sound, uint32_t position_ms) override
    {
        const auto found = voices_.find(sound);
        // Only streams can seek; a seek on an effect is ignored.
        if (found == voices_.end() || !found->second.stream)
            return;
        voice_t& voice = found->second;
        alSourceStop(voice.source);
        // Stopping the source and detaching its queue discards the old audio, so the queue refills
        // from the new position.
        alSourcei(voice.source, AL_BUFFER, 0);
        // Converts milliseconds to frames: 1500 ms at 44100 Hz is 1500 * 44100 / 1000 = 66150. The
        // 64-bit product keeps large positions from overflowing.
        voice.stream->seek(static_cast<int64_t>(position_ms) * voice.stream->rate() / 1000);
        voice.stream_ended = false;
        queue_stream(voice, sound->state);
        // Leaving started false makes the next follow call start the source again if the handle is
        // still playing.
        voice.started = false;
    }

    // Makes a voice the first time each live handle is seen, then syncs every voice that has a
    // source. A voice whose file failed stays in the map with no source, so it is not opened again
    // every frame.
    void update() override
    {
        const listener_frame_t frame = listener_frame();
        for (const auto& handle : sound_handles()) {
            auto found = voices_.find(handle.get());
            if (found == voices_.end())
                found = voices_.emplace(handle.get(), make_voice(handle->state)).first;
            if (found->second.source)
                follow(found->second, handle->state, frame);
        }
    }

private:
    voice_t make_voice(const snd_state_t& state)
    {
        voice_t voice;
        // Copying the counter means a voice made for a handle that is already playing does not
        // rewind at once.
        voice.plays_seen = state.plays;
        if (state.flags & snd_streamed) {
            std::string problem;
            voice.stream = sound_file_t::open_path(state.path.c_str(), problem);
            if (!voice.stream) {
                sound_report_bad_file(state.path, problem);
                return voice;
            }
            alGenBuffers(stream_buffer_count, voice.buffers);
            // A stream that was playing when the output opened (a restart) goes on where it was.
            voice.stream->seek(static_cast<int64_t>(state.position_ms) * voice.stream->rate() / 1000);
        }
        const ALuint effect = voice.stream ? 0 : effect_buffer(state.path);
        if (!voice.stream && !effect)
            return voice;
        alGenSources(1, &voice.source);
        // If no source can be made, the stream's buffers are freed and an empty voice is kept.
        if (alGetError() != AL_NO_ERROR) {
            release(voice);
            return voice_t{};
        }
        // The source is relative to the listener: positions are given in the listener frame
        // computed above, so OpenAL's own listener stays at the origin.
        alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
        if (effect)
            alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(effect));
        else
            queue_stream(voice, state);
        return voice;
    }

    // The shared buffer of an effect file, decoded on its first use; 0 when it cannot be played.
    ALuint effect_buffer(const std::string& path)
    {
        // A cached 0 marks an earlier failure, so each bad path is decoded and reported only once.
        const auto found = effects_.find(path);
        if (found != effects_.end())
            return found->second;
        // The reference points into the map, and std::map keeps it valid while the result is
        // written through it.
        ALuint& buffer = effects_[path];
        std::string problem;
        sound_samples_t decoded;
        const std::unique_ptr<sound_file_t> file = sound_file_t::open_path(path.c_str(), problem);
        if (!file || !sound_file_decode(*file, decoded, problem)) {
            sound_report_bad_file(path, problem.empty() ? "\"" + path + "\" cannot be played" : problem);
            return buffer = 0;
        }
        alGenBuffers(1, &buffer);
        alBufferData(buffer, format_of(decoded.channels), decoded.samples.data(),
                     static_cast<ALsizei>(decoded.samples.size() * sizeof(int16_t)), decoded.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
        return buffer;
    }

    void release(voice_t& voice)
    {
        if (voice.source) {
            alSourceStop(voice.source);
            alSourcei(voice.source, AL_BUFFER, 0);
            alDeleteSources(1, &voice.source);
        }
        // Streams own their buffers. An effect's buffer is shared and is freed only by the
        // destructor.
        if (voice.stream)
            alDeleteBuffers(stream_buffer_count, voice.buffers);
        voice.source = 0;
        voice.stream.reset();
    }

    // Fills `buffer` with the stream's next piece, wrapping a looped stream; false at the end.
    bool fill(voice_t& voice, const snd_state_t& state, ALuint buffer)
    {
        sound_file_t& file = *voice.stream;
        // Sized for rate / 4 frames of interleaved samples; for example, 44100 Hz stereo gives
        // 11025 * 2 = 22050 values.
        piece_.resize(static_cast<size_t>(file.rate() / stream_buffers_per_second * file.channels()));
        const long wanted = file.rate() / stream_buffers_per_second;
        std::string problem;
        long got = file.read(piece_.data(), wanted, problem);
        // A looped stream that reaches its end rewinds and reads again in the same call, so the
        // queue has no gap.
        if (got == 0 && (state.flags & snd_looped) && file.seek(0))
            got = file.read(piece_.data(), wanted, problem);
        // A negative count is a read error, reported once per file; zero is a plain end.
        if (got < 0)
            sound_report_bad_file(state.path, problem);
        if (got <= 0) {
            voice.stream_ended = true;
            return false;
        }
        alBufferData(buffer, format_of(file.channels()), piece_.data(),
                     static_cast<ALsizei>(got * file.channels() * sizeof(int16_t)), file.rate());
        return true;
    }

    // Queues every buffer of a stream that stands still at its current place.
    void queue_stream(voice_t& voice, const snd_state_t& state)
    {
        // A buffer that gets no data is left unqueued.
        for (ALuint buffer : voice.buffers)
            if (fill(voice, state, buffer))
                alSourceQueueBuffers(voice.source, 1, &buffer);
    }

    // Refills the buffers a playing stream has finished with.
    void refill_stream(voice_t& voice, const snd_state_t& state)
    {
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        // Finished buffers are unqueued one at a time and, until the stream ends, refilled and
        // queued at the back so playback goes on with the next piece.
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            // After the end, spent buffers are only unqueued, which lets the source drain and
            // stop.
            if (!voice.stream_ended && fill(voice, state, buffer))
                alSourceQueueBuffers(voice.source, 1, &buffer);
        }
    }

    // Starts a handle's play again from its beginning.
    void rewind(voice_t& voice, const snd_state_t& state)
    {
        alSourceStop(voice.source);
        if (voice.stream) {
            // A stream's queue is dropped and rebuilt from the start of the file; an effect only
            // needs its source rewound.
            alSourcei(voice.source, AL_BUFFER, 0);
            voice.stream->seek(0);
            voice.stream_ended = false;
            queue_stream(voice, state);
        } else {
            alSourceRewind(voice.source);
        }
        voice.started = false;
    }

    void place(voice_t& voice, const snd_state_t& state, const listener_frame_t& frame)
    {
        const bool music = (state.flags & snd_music) != 0;
        // Occlusion and obstruction each scale the level from 1 down to occluded_gain. Full
        // amounts of both give 0.2 * 0.2 = 0.04, and half occlusion alone gives 1 - 0.8 * 0.5 =
        // 0.6.
        const float level =
            (1.0f - (1.0f - occluded_gain) * state.occlusion) * (1.0f - (1.0f - occluded_gain) * state.obstruction);
        alSourcef(voice.source, AL_GAIN, state.volume * (music ? mix_.music_volume : mix_.sfx_volume) * level);
        alSourcef(voice.source, AL_PITCH, state.rate);
        // Streams loop inside fill by rewinding the file, so only effect sources loop inside
        // OpenAL.
        alSourcei(voice.source, AL_LOOPING, !voice.stream && (state.flags & snd_looped) ? AL_TRUE : AL_FALSE);
        if (stereo_angles_) {
            const float side = mix_.reverse_stereo ? -1.0f : 1.0f;
            // Stereo buffers are spread pi/6 to each side, and the sides are swapped when stereo
            // is reversed.
            const ALfloat angles[2] = {side * static_cast<float>(M_PI) / 6.0f, -side * static_cast<float>(M_PI) / 6.0f};
            alSourcefv(voice.source, AL_STEREO_ANGLES, angles);
        }
        // Non-positional sounds sit on the listener with a rolloff of zero, so distance never
        // changes their level.
        if (!(state.flags & snd_positional)) {
            alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSource3f(voice.source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
            alSourcef(voice.source, AL_ROLLOFF_FACTOR, 0.0f);
            return;
        }
        float at[3], velocity[3];
        frame.to_listener(state.position, true, at);
        frame.to_listener(state.velocity, false, velocity);
        // Mirroring x swaps left and right for positional sounds, matching the swapped stereo
        // angles.
        if (mix_.reverse_stereo) {
            at[0] = -at[0];
            velocity[0] = -velocity[0];
        }
        // Converts distances to metres and keeps near at least 0.01 and far at least 0.01 past
        // near, so the linear range never has zero width: near 0 and far 0 become 0.01 and 0.02.
        const float near_distance = std::max(state.near_distance / frame.per_metre, 0.01f);
        const float far_distance = std::max(state.far_distance / frame.per_metre, near_distance + 0.01f);
        alSourcefv(voice.source, AL_POSITION, at);
        alSourcefv(voice.source, AL_VELOCITY, velocity);
        alSourcef(voice.source, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcef(voice.source, AL_REFERENCE_DISTANCE, near_distance);
        alSourcef(voice.source, AL_MAX_DISTANCE, far_distance);
    }

    // Brings one voice in line with its handle: a new play starts over, a stop stops, a disabled tag
    // pauses, and a playing voice takes its handle's place, level and pitch.
    void follow(voice_t& voice, const snd_state_t& state, const listener_frame_t& frame)
    {
        // A new play rewinds first, so the state checks below see the rewound source.
        if (state.plays != voice.plays_seen) {
            voice.plays_seen = state.plays;
            rewind(voice, state);
        }
        ALint playing_state = AL_STOPPED;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &playing_state);
        const bool switched_on = (state.flags & snd_music) ? mix_.music_enabled : mix_.sfx_enabled;
        // A stopped handle, or one whose music or effects are switched off, stops the source, and
        // the next play starts it fresh.
        if (!state.playing || !switched_on) {
            if (playing_state == AL_PLAYING || playing_state == AL_PAUSED)
                alSourceStop(voice.source);
            voice.started = false;
            return;
        }
        place(voice, state, frame);
        if (voice.stream)
            refill_stream(voice, state);
        // A disabled tag pauses rather than stops, keeping the position. Placement and refills
        // have already run, so a resumed voice is up to date.
        if (!sound_tag_enabled(state.tag)) {
            if (playing_state == AL_PLAYING)
                alSourcePause(voice.source);
            return;
        }
        if (!voice.started) {
            // A finished effect is rewound before it is played again, so it starts from its
            // beginning and does not end at once.
            if (playing_state == AL_STOPPED && !voice.stream)
                alSourceRewind(voice.source);
            alSourcePlay(voice.source);
            voice.started = true;
        } else if (playing_state == AL_PAUSED || (voice.stream && playing_state == AL_STOPPED && !voice.stream_ended)) {
            // Paused with its tag, or a stream that ran dry between two frames.
            alSourcePlay(voice.source);
        }
    }

    ALCdevice* device_;
    ALCcontext* context_;
    bool stereo_angles_ = false;
    sound_mix_t mix_;
    std::unordered_map<const snd_sound_t*, voice_t> voices_;
    std::map<std::string, ALuint> effects_;
    std::vector<int16_t> piece_;
};

}  // namespace

std::vector<std::string> sound_openal_devices()
{
    std::vector<std::string> names;
    // With the extension, every output device is listed. The list is names separated by NULs and
    // ended by an empty name.
    const bool all = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT");
    const ALCchar* list = alcGetString(nullptr, all ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER);
    for (; list && *list; list += std::char_traits<char>::length(list) + 1)
        names.emplace_back(list);
    return names;
}

std::unique_ptr<sound_output_t> sound_open_openal(const sound_output_request_t& request, std::string& problem)
{
    // An empty name asks OpenAL for its default device.
    ALCdevice* device = alcOpenDevice(request.device.empty() ? nullptr : request.device.c_str());
    if (!device) {
        problem = request.device.empty() ? "no audio device answers"
                                         : "the audio device \"" + request.device + "\" does not answer";
        return nullptr;
    }
    // Attributes are key and value pairs ended by 0; ALC_HRTF_SOFT asks for HRTF only when 3D
    // emulation is chosen.
    const ALCint attributes[] = {ALC_FREQUENCY, request.mix_rate, ALC_HRTF_SOFT,
                                 request.emulate_3d ? ALC_TRUE : ALC_FALSE, 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        // On failure, whatever was opened is closed again before returning.
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        problem = "the audio device cannot mix at " + std::to_string(request.mix_rate) + " Hz";
        return nullptr;
    }
    return std::make_unique<openal_output_t>(device, context);
}
