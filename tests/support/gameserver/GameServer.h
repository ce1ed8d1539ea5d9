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

// The fixture routes' refusals: of a request a route was not written for (error 101), and the
// one a test scripts (error 100).
inline ServerReply UnexpectedRequest()
{
    return ServerReply::Error(101, "the test's route takes no request of these values");
}
inline ServerReply RefusedByTheTest() { return ServerReply::Error(100, "the test's route refuses it"); }

} // namespace TavoTest
