// The queue of output the caller's line has not taken yet.
#include "platform/send_queue.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace ruf {
namespace {

// Pieces in and out of every size, interleaved: what comes out is what went in, in order.
TEST(SendQueue, KeepsTheBytesInOrderWhateverThePiecesTaken) {
    SendQueue queue;
    std::mt19937 random(7);
    std::string in, out;
    for (int round = 0; round < 2000; ++round) {
        std::string piece(random() % 700, static_cast<char>('a' + round % 26));
        piece += std::to_string(round);
        ASSERT_TRUE(queue.Append(piece));
        in += piece;
        size_t take = random() % 900;
        std::string_view front = queue.Front().substr(0, take);
        out.append(front);
        queue.Consume(front.size());
        ASSERT_EQ(queue.Size(), in.size() - out.size());
    }
    out.append(queue.Front());
    queue.Consume(queue.Size());
    EXPECT_TRUE(queue.Empty());
    EXPECT_TRUE(out == in);
}

TEST(SendQueue, RefusesWhatWouldOutgrowItAndKeepsWhatItHas) {
    SendQueue queue;
    ASSERT_TRUE(queue.Append(std::string(SendQueue::kCapacity - 10, 'x')));
    EXPECT_FALSE(queue.Append(std::string(11, 'y')));
    EXPECT_EQ(queue.Size(), SendQueue::kCapacity - 10);
    EXPECT_TRUE(queue.Append(std::string(10, 'z')));
    EXPECT_EQ(queue.Front().substr(SendQueue::kCapacity - 10), std::string(10, 'z'));
    // Room comes back as the line takes bytes.
    queue.Consume(100);
    EXPECT_TRUE(queue.Append(std::string(100, 'w')));
    EXPECT_EQ(queue.Size(), SendQueue::kCapacity);
    queue.Clear();
    EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace ruf
