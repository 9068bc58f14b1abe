#pragma once

class Splash;

// The start-up splash screen while it exists, for windows that report their creation on it.
Splash *startupSplash();
void setStartupSplash(Splash *splash);
