#pragma once
// The screens of the title, cheque and bank reports.

// Registers the report screens of reports/titles/ with the form opener.
void RegistrarTelasTitles();
