#pragma once

// The tests' names for the game server core of the local game server
// (tools/gameserver): the fixture routes beside this file and the tests use
// them as TavoTest::GameServer and so on.

#include "tools/gameserver/GameServer.h"

namespace TavoTest {

using TavoServer::GameServer;
using TavoServer::RouteHandler;
using TavoServer::ScriptedFailure;
using TavoServer::ServerMd5Hex;
using TavoServer::ServerReply;
using TavoServer::ServerRequest;

} // namespace TavoTest
