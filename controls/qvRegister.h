// Registers the two controls' classes and published properties for form descriptions.
#pragma once

void RegisterQvControls();
