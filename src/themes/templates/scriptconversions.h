#pragma once

class QScriptEngine;

// Registers how points, sizes, colours and page sizes cross between C++ and
// a template script. Every engine that runs a template needs its own call.
void registerScriptConversions(QScriptEngine* engine);
