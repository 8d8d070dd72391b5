# Service slots: the services a binary may link in more than one form.
#
# A module that calls a service links its slot (Ov::Slot::<Name>), never one of
# the service's libraries; the form is chosen where an executable is linked:
#   ov_use_services(<target> [REAL <Name>...] [STANDIN <Name>...] [FAKE <Name>...])
# (ov_add_test and ov_add_fuzz take the same words after SERVICES).
# A service the binary does not name takes its default form: REAL where the
# service has one, else its STANDIN. Stand-ins and fakes are object libraries:
# a binary that takes one carries none of the service's real libraries, which
# configuring checks (ov_check_slots in cmake/OvTargets.cmake), so no function
# of a binary depends on link order.
#
# Replacing a stand-in with the real module is a change of its line below:
# STANDIN <lib> becomes REAL <libs>. Stand-ins live in <module>/StandIn and are
# made with ov_add_stand_in(<Name> ...), fakes in Tests/Fakes with
# ov_add_fake(<Name> ...): their target names are written here only.

#               name        real libraries                          stand-in                       fake
ov_service(Ui          REAL Ov::OvUiShell Ov::OvUi Ov::OvUiControlsTip       FAKE OvFakeUi)
ov_service(UiPregame   REAL Ov::OvUiPregame Ov::OvUiCharScene                FAKE OvFakeUiPregame)
ov_service(UiStore     STANDIN Ov::OvUiStoreStandIn)
ov_service(GmView      REAL Ov::OvGmView Ov::OvGmCam                         FAKE OvFakeGmView)
ov_service(GmObserve   STANDIN Ov::OvGmObserveStandIn)
ov_service(GmGuild     STANDIN Ov::OvGmGuildStandIn)
ov_service(GmAutoTourn STANDIN Ov::OvGmAutoTournStandIn)
ov_service(GmInteract  REAL Ov::OvUiGameInteract                            FAKE OvFakeGmInteract)
ov_service(GmApi       REAL Ov::OvUiGameControls                             FAKE OvFakeGmApi)
ov_service(CharCli     REAL Ov::OvChar                                       FAKE OvFakeCharCli)
ov_service(AccountCli  REAL Ov::OvAccountCli                                 FAKE OvFakeAccountCli)
ov_service(CommCli     REAL Ov::OvComm                                       FAKE OvFakeCommCli)
ov_service(Chat        REAL Ov::OvChat                                       FAKE OvFakeChat)
ov_service(Composite   REAL Ov::OvComposite                                 FAKE OvFakeComposite)
ov_service(FriendCli   REAL Ov::OvFriend                                     FAKE OvFakeFriendCli)
ov_service(GuildCli    REAL Ov::OvGuildCli                                   FAKE OvFakeGuildCli)
ov_service(NetGame     REAL Ov::OvNetCli     STANDIN Ov::OvNetCliStandIn      FAKE OvFakeNetGameClient)
ov_service(Download    REAL Ov::OvDownload   STANDIN Ov::OvDownloadStandIn    FAKE OvFakeDownload)
ov_service(Install     REAL Ov::BaseOsInstall                                FAKE OvFakeInstall)
ov_service(FileCli     REAL Ov::NetFileCli                                   FAKE OvFakeFileCli)
ov_service(MissionCli  REAL Ov::OvMission                                    FAKE OvFakeMissionCli)
ov_service(MissionManifest REAL Ov::OvMissionManifest)
ov_service(CinematicCli REAL Ov::OvCinematic                                 FAKE OvFakeCinematicCli)
ov_service(PartyCli    REAL Ov::OvPartyCli                                   FAKE OvFakePartyCli)
ov_service(TradeCli    REAL Ov::OvTrade                                      FAKE OvFakeTradeCli)
ov_service(Agent       REAL Ov::EngineAgent                                  FAKE OvFakeAgent)
ov_service(AgentView   REAL Ov::OvAgentView                                  FAKE OvFakeAgentView)
ov_service(Sound       REAL Ov::EngineSound                                  FAKE OvFakeSound)
ov_service(Lang        REAL Ov::OvLang                                       FAKE OvFakeLang)
ov_service(Controls    REAL Ov::EngineControlsImg                            FAKE OvFakeControls)
ov_service(Text        REAL Ov::EngineText                                   FAKE OvFakeText)
ov_service(Gr          REAL Ov::EngineGr                                     FAKE OvFakeGrDevice)
ov_service(GrNull      REAL Ov::EngineGrNull                                 FAKE OvFakeGrDdi)
ov_service(Model       REAL Ov::EngineModel                                  FAKE OvFakeModel)
ov_service(Map         REAL Ov::EngineMap                                    FAKE OvFakeMap)
ov_service(Terrain     REAL Ov::EngineMapTerrain                             FAKE OvFakeTerrain)
ov_service(Zones       REAL Ov::EngineMapZones                               FAKE OvFakeZones)
ov_service(Shore       REAL Ov::EngineMapShore)
ov_service(CubeMap     REAL Ov::EngineMapCubeMap                             FAKE OvFakeCubeMap)
ov_service(Occluders   REAL Ov::EngineMapOccluders)
ov_service(MapPath     REAL Ov::EngineMapPath                                FAKE OvFakeMapPath)
ov_service(MapPathEngine REAL Ov::EngineMapPathEngine)
ov_service(Sight       REAL Ov::EngineMapSight)
ov_service(Environment REAL Ov::EngineMapEnvironment)
ov_service(PostProc    REAL Ov::EngineServicesPostProc                        FAKE OvFakePostProc)
ov_service(Msg         REAL Ov::NetMsg                                       FAKE OvFakeMsg)
ov_service(ConstTables STANDIN Ov::OvConstStandIn                            FAKE OvFakeConstTables)
ov_service(Archive     REAL Ov::BaseRtlExe                                   FAKE OvFakeArchive)
ov_service(Sspi        REAL Ov::PlatformSspi                                 FAKE OvFakeSspi)
ov_service(Web         REAL Ov::OvNetCliWeb                                  FAKE OvFakeWeb)
ov_service(Steam       REAL Ov::PlatformSteam                                FAKE OvFakeSteam)
ov_service(ItemCli     REAL Ov::OvItem                                       FAKE OvFakeItemCli)
ov_service(GadgetCli   REAL Ov::OvGadget                                     FAKE OvFakeGadgetCli)
ov_service(Fmod        REAL Ov::PlatformFmod                                 FAKE OvFakeFmod)
ov_service(DirectSound REAL Ov::PlatformDirectSound                          FAKE OvFakeDirectSound)
ov_service(D3d9        REAL Ov::PlatformD3d9                                 FAKE OvFakeD3d9)
ov_service(MusicPlugin REAL Ov::PlatformMusicPlugin                          FAKE OvFakeMusicPlugin)
ov_service(PathEngine  REAL Ov::PlatformPathEngine                           FAKE OvFakePathEngine)
