#pragma once

// Sets orderCommands().upload to the print tab's upload button: panels
// written back, upload copies prepared, upload list rebuilt, order wizard
// opened on its file page. Called once at start-up after the windows exist.
void registerUploadCommand();

// The button's behaviour itself.
void runUploadCommand();
