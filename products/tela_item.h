#pragma once
// Building blocks the product and material screens share: their declaration
// on the registration frame, the cells and pages their fields are laid out
// in, the balance typed that moves the stored one by its difference, the
// description's clean-up and the history report of the shown item.
#include "frames/cadastro_base.h"

#include <functional>

class QGridLayout;
class QTabWidget;

// PRODUTO edited by its code, the stepping keys over the rows meeting
// condicaoPassos, SALDO and CUBAGEM never written from the screen.
DeclaracaoCadastro DeclaracaoCadastroItem(const QString& rotuloDescricao, const QString& classeConsulta,
                                          const QString& condicaoPassos, const QString& rotuloCodigo);

// A cell of a grid: a form of its own, so the frame's field helpers lay
// their label beside the field.
QFormLayout* CelulaItem(QGridLayout* grade, int linha, int coluna, int colunas = 1);
QWidget* PaginaItem(QTabWidget* abas, const QString& nome, const QString& titulo);
// A page laid out as columns of forms.
QList<QFormLayout*> ColunasPaginaItem(QWidget* pagina, int colunas);
void FormatoNumeroItem(ui::DataLineEdit* e, const QString& exibe, const QString& edita, int largura = 110);
// The label a form gives the field (nullptr when none).
QLabel* RotuloDoCampo(const QWidget* tela, QWidget* campo);

// The balance typed moves the stored one by (typed - shown) right after the
// row's statement, in its step, under the code stored; the stored row a change
// is checked against leaves out the balance and the cubage (other stations
// and the packagings move them meanwhile).
void SaldoPorDiferencaItem(TfrmCadastroBase& tela, std::function<double()> saldoMostrado, const QString& historico);
// Leaving the description drops its line breaks and outer blanks.
void LimparDescricaoAoSair(TfrmCadastroBase& tela);
// Ctrl+H: the history report of the shown item (the code field is left first).
void HistoricoRegistroItem(TfrmCadastroBase& tela, QWidget* focoFora);
// The delete refusal of the item shown: one still used by movements,
// compositions or documents is told and kept. True when it may go.
bool ItemPodeSerExcluido(TfrmCadastroBase& tela);
// The packaging registration of the stored item codigo (NumeroDocumento),
// opened modal with the screen's caption restored afterwards.
void AbrirEmbalagemItem(TfrmCadastroBase& tela, int codigo);
