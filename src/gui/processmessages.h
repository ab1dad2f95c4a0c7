#pragma once

// Lets the application process all pending window messages once: the fixed
// points inside a long handler where any other handler may run.
void processMessages();
