/*
 * Keeps a separate generator per stream id, so draws on one stream do not shift another's
 * sequence. Until CreateStreams has run the map is empty: seeding does nothing and lookups give
 * null.
 */
#include "game/core/random/KruspRNGManager.h"

#include "game/core/random/KruspRandom.h"

namespace KruspCore {

KruspRNGManager::KruspRNGManager(IErrorLogger* errorLogger) : m_errorLogger(errorLogger) {}

KruspRNGManager::~KruspRNGManager() = default;

void KruspRNGManager::CreateStreams() {
    for (int id = kFirstStream; id <= kLastStream; ++id) {
        // Destroys the previous stream of that id, so pointers taken earlier from GetStream become
        // invalid.
        m_streams[id] = std::make_unique<KruspRandom>(m_errorLogger);
    }
}

void KruspRNGManager::ResetAll() {
    for (auto& [id, stream] : m_streams) stream->Reset();
}

void KruspRNGManager::SeedAll(int seed) {
    for (auto& [id, stream] : m_streams) {
        // Seed leaves the draw counter alone; Reset clears it.
        stream->Reset();
        stream->Seed(seed);
    }
}

KruspRandom* KruspRNGManager::GetStream(int id) const {
    auto it = m_streams.find(id);
    return it == m_streams.end() ? nullptr : it->second.get();
}

}  // namespace KruspCore
