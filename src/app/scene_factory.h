// The maker of every scene class: the front end's scenes and the play scene.
// Start-up installs it in the scene manager.
#pragma once

class cScene;

// Makes the scene of a type (0-5) with its constructor only; null for any
// other type.
cScene* CreateScene(int type);
