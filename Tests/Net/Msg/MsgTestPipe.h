// A client connection on a test channel with a plaintext view of both
// directions: the test keeps copies of the connection's keystreams, so it
// can read what the connection sent and feed it what a server would.
#pragma once

#include <cstring>
#include <vector>

#include "MsgConnInt.h"

struct MsgTestPipe {
    MsgConn* conn = nullptr;
    std::vector<u8> wire;  // enciphered bytes the connection wrote
    u32 writes = 0;
    MsgKeystream sentKey{};  // the connection's send keystream as it started
    MsgKeystream feedKey{};  // its receive keystream, run on by Feed

    static void Write(void* param, const void* bytes, u32 size) {
        auto* pipe = static_cast<MsgTestPipe*>(param);
        const u8* from = static_cast<const u8*>(bytes);
        pipe->wire.insert(pipe->wire.end(), from, from + size);
        ++pipe->writes;
    }

    // A connection without a key-exchange block keeps its seed as the key
    // part, so the test knows the keys without the big-number work.
    explicit MsgTestPipe(u32 channelId, MsgConnNotifyProc callback = nullptr) {
        static const u8 seed[MSG_KEY_BYTES] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
        conn = MsgConnCreate(nullptr, channelId, callback, 0, nullptr, MSG_KEY_BYTES, seed);
        if (conn)
            MsgConnSetWriter(conn, Write, this);
    }
    ~MsgTestPipe() {
        if (conn)
            MsgConnDestroy(conn, false, 0);
    }

    static std::vector<u8> ReplyRecord() {
        std::vector<u8> record{1, 22};
        for (u8 k = 0; k < MSG_KEY_BYTES; ++k)
            record.push_back(u8(0xA0 + k));
        return record;
    }

    // Keys the connection as the server's reply would, and keeps the key.
    u32 Open(void* context = nullptr) {
        const std::vector<u8> reply = ReplyRecord();
        const u32 taken = MsgConnReceive(conn, reply.data(), u32(reply.size()), context);
        sentKey = conn->sendKey;
        feedKey = conn->recvKey;
        wire.clear();
        return taken;
    }

    // Plaintext as the server would send it.
    u32 Feed(const std::vector<u8>& plain, void* context = nullptr) { return Feed(plain.data(), u32(plain.size()), context); }
    u32 Feed(const u8* plain, u32 size, void* context = nullptr) {
        std::vector<u8> cipher(size);
        MsgKeystreamApply(&feedKey, size, plain, cipher.data());
        return MsgConnReceive(conn, cipher.data(), size, context);
    }
    // Enciphers without receiving: bytes to hand to MsgConnReceive later.
    std::vector<u8> Encipher(const std::vector<u8>& plain) {
        std::vector<u8> cipher(plain.size());
        MsgKeystreamApply(&feedKey, u32(plain.size()), plain.data(), cipher.data());
        return cipher;
    }

    // Everything written so far, deciphered.
    std::vector<u8> Sent() {
        std::vector<u8> plain(wire.size());
        MsgKeystream key = sentKey;
        MsgKeystreamApply(&key, u32(wire.size()), wire.data(), plain.data());
        return plain;
    }
};

// Builds a message record in its struct form.
struct MsgTestRecord {
    std::vector<u8> bytes;
    MsgTestRecord& Dword(u32 value) { return Raw(&value, 4); }
    MsgTestRecord& Raw(const void* data, u32 size) {
        const u8* from = static_cast<const u8*>(data);
        bytes.insert(bytes.end(), from, from + size);
        return *this;
    }
    MsgTestRecord& Zeros(u32 size) {
        bytes.insert(bytes.end(), size, 0);
        return *this;
    }
    // A string in its buffer of chars units.
    MsgTestRecord& Str(const char16_t* text, u32 chars) {
        std::vector<u8> buffer(chars * 2, 0);
        for (u32 k = 0; text[k] && k < chars; ++k) {
            buffer[2 * k] = u8(text[k]);
            buffer[2 * k + 1] = u8(text[k] >> 8);
        }
        bytes.insert(bytes.end(), buffer.begin(), buffer.end());
        return *this;
    }
    u32 Size() const { return u32(bytes.size()); }
};
