// Inside the mission client: the parts of its state that other files keep
// (teams and scores, observable matches, feats), which the map road resets.
#pragma once

void MissionTeamReset();
void MissionObserveReset();
void MissionFeatReset();
