// Quiz read queue.
#pragma once

void quizDvdAccessEntry();
