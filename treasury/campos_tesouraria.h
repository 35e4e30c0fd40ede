#pragma once
// Fields the treasury's registration screens share.
#include "frames/cadastro_base.h"

#include <functional>

class QFormLayout;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;
class ErroMovimentoConta;
enum class EstornoExclusao;
namespace db {
class Transaction;
}
namespace ui {
class Screen;
}

// A number field shown ",0.00" and typed with casasEdicao decimals.
ui::DataLineEdit* AdicionarValor(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                 int casasEdicao = 2);
// The "Inativo" box; a new row is active (declare "INATIVO" = "1" among the defaults).
ui::DataCheckBox* AdicionarInativo(TfrmCadastroBase& tela);

// The company's bank and cash accounts as a code field refers to them.
CadastroCodigo CadastroContaCorrente();

// A tab page of a registration screen with a form for its fields.
QFormLayout* PaginaTesouraria(QTabWidget* abas, const QString& titulo, QWidget*& pagina);

// A combo box storing the text of the item chosen.
ui::DataComboBox* AdicionarCombo(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                 const QStringList& itens);
// The customer through whom electronic payments reach the company
// (INTERMEDIADOR_PAGTO_ELETRONICO), looked up by name only.
ui::DataCodeEdit* AdicionarIntermediador(TfrmCadastroBase& tela);

// A small button beside a field (lookup, stepping) that takes no focus.
QToolButton* BotaoPassoTesouraria(QWidget* pai, const char* nome, const QString& texto);

// A document screen's frame: its title (the active screen's too), the
// company's parameters opened and a form on a vertical root; answers the root.
QVBoxLayout* MoldeTelaTesouraria(QWidget& tela, const QString& titulo, QFormLayout*& form);
// The document number field: eight digits at most, right-aligned.
QLineEdit* CampoNumeroTesouraria(QWidget* pai);
// A button of the screen's own added to `linha`.
QPushButton* BotaoLinhaTesouraria(QWidget* pai, QHBoxLayout* linha, const QString& texto, const char* nome);

// A refusal told, focus on the field of `tela` it names.
void AvisarRecusaTesouraria(QWidget& tela, const ErroMovimentoConta& e);

// A deletion or an undo run by `operar` on a transaction of its own, which it
// commits. A stored row whose reversal cannot be computed is named; after the
// second question `pergunta` and the supervisor password it goes without that
// reversal. Other refusals are told. Answers how it ended.
enum class FimEstorno { Recusado, Feito, FeitoSemEstorno };
FimEstorno OperarComEstorno(QWidget& tela, const QString& pergunta,
                            const std::function<void(EstornoExclusao)>& operar);

// A cheque's leaf on `linha`: "<agência> Nr. Conta <conta> Nr. Cheque <cheque>".
void AcrescentarFolhaCheque(QWidget* pai, QHBoxLayout* linha, QLineEdit* agencia, QLineEdit* conta,
                            QLineEdit* cheque);
// A cheque's dates and value on one line: "<emissão> Vencimento <vencimento> Valor <valor>".
QHBoxLayout* LinhaDatasCheque(QWidget* pai, QLineEdit* emissao, QLineEdit* vencimento, QLineEdit* valor);

// F2 opens the customer history, as on every treasury screen.
void DeclararHistoricoClienteTesouraria(ui::Screen& tela);

// F3 in an account field opens the account register, the screen's own code
// back as the current screen afterwards.
void DeclararCadastroContaTesouraria(ui::Screen& tela, QWidget* campo);

// The account of an account's list, chosen in its lookup by description;
// 0 when none was chosen. `descricao` receives the account's description.
int EscolherContaDaLista(const QString& tituloChamador, QString& descricao);
// A date asked in the value prompt; invalid when none was given.
QDate PerguntarDataTesouraria(const QString& rotulo);
// Runs a money operation of a list screen in a transaction of its own,
// committed when it goes through; a refusal (or a record another station
// holds) is told and leaves nothing, with the focus back on `foco`.
bool OperarMovimentoTesouraria(QWidget* foco, const std::function<void(db::Transaction&)>& op);
