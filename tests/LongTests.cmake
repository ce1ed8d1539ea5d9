# Read by CTest after the program flow tests are listed (tests/CMakeLists.txt): the costs of the
# tests that take minutes, so that they start first. A name no test has any more is passed over.
set_tests_properties(PlayThroughFlowTest.EveryFeatureIsReachedAndTheSeamsLeftUnsetAreTheListedOnes
                     PROPERTIES COST 3000)
