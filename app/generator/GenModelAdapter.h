#pragma once
// Fills the generator's picture of a project from the project model, and copies what a
// build wrote (display and formatted titles, dates taken, cleared "image is dirty"
// flags) back into the model.
#include "app/generator/GenProjectData.h"

class clsProject;

GenProjectData GenDataFromProject(clsProject& project);
void WriteBackToProject(const GenProjectData& data, clsProject& project);
