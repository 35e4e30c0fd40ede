#pragma once
// Fields every party's registration screen shares: the masks of postal codes
// and phones, the postal-code field with its lookup and registration, and the
// registration date that takes today when entered empty.
#include "frames/cadastro_base.h"

#include <QVariantList>

#include <functional>

class GradeDetalhe;
class QTabWidget;

inline const QString MascaraCep = QStringLiteral("##.###-###;1;_");
inline const QString MascaraFone = QStringLiteral("(###)#####-####;1;_");

// The postal-code field bound to coluna: the mask with its punctuation
// stored; the button and F4 open the postal-code lookup (by city) and hand
// escolhido the postal code chosen (nothing when none was); F3 opens the
// postal-code registration. Added to the screen's form.
ui::DataCodeEdit* AdicionarCampoCep(TfrmCadastroBase& tela, const QString& rotulo, const QString& coluna,
                                    std::function<void(const QString& cep)> escolhido);
// The same field on any screen's row, not placed in a form.
ui::DataCodeEdit* NovoCampoCep(QWidget* dona, ui::DataSource* fonte, const QString& coluna,
                               std::function<void(const QString& cep)> escolhido);

// The party's country (PAIS, "País") with its lookup, its description
// named edtnome_pais. Added to the screen's form.
ui::DataCodeEdit* AdicionarCampoPais(TfrmCadastroBase& tela);

// A screen that keeps the city's name and state as text: a postal code
// typed or chosen that is stored fills the postal code, the city's name and
// the state from its row; one that is not stored changes nothing (false).
bool CopiarCepTexto(TfrmCadastroBase& tela, const QString& cep, const QString& colunaCep = QStringLiteral("CEP"),
                    const QString& colunaCidade = QStringLiteral("CIDADE"),
                    const QString& colunaEstado = QStringLiteral("ESTADO"));
// Whether the user typed into the field since the row was shown (a value
// only passed over, or loaded, was not typed).
bool DigitadoNoRegistro(TfrmCadastroBase& tela, const ui::DataLineEdit* campo);
// Leaving the postal-code field of such a screen: a postal code on file
// fills the row as CopiarCepTexto does; one typed that is not on file
// empties the city and the state, which were the former postal code's, and
// is refused where it was typed (MensagemCepRecusado), the typing kept,
// when typed since the row was shown (DigitadoNoRegistro). A
// postal code only passed through, or emptied, leaves them as they are.
void CepTextoAoSair(TfrmCadastroBase& tela, ui::DataCodeEdit* campo, const QString& colunaCep = QStringLiteral("CEP"),
                    const QString& colunaCidade = QStringLiteral("CIDADE"),
                    const QString& colunaEstado = QStringLiteral("ESTADO"));

// Entering the field while its text is no date puts today's date into the
// column (the row is put in edit state first).
void DataDeHojeAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, const QString& coluna);
// The same when entering campo finds no date in campoData, whose column it sets.
void DataDeHojeAoEntrar(TfrmCadastroBase& tela, ui::DataLineEdit* campo, ui::DataLineEdit* campoData,
                        const QString& coluna);

// The row's values as loaded, to tell whether the user has changed it since.
// Columns a leave rule rewrites by itself (a number put in its mask) can be
// left out of the comparison.
class ValoresCarregados {
public:
    explicit ValoresCarregados(QStringList ignoradas = {}) : ignoradas_(std::move(ignoradas)) {}
    void guardar(const db::RecordSet& registro) { valores_ = ler(registro); }
    bool alterado(const db::RecordSet& registro) const { return registro.isActive() && ler(registro) != valores_; }

private:
    QVariantList ler(const db::RecordSet& registro) const;
    QStringList ignoradas_;
    QVariantList valores_;
};

// Entering a detail grid: the screen's row is saved first (and stays on the
// screen) when it is new or was changed, so the grid's rows have a stored
// parent and an unchanged row writes no history. False when the save stopped.
bool GravarAntesDaGradeSeAlterado(TfrmCadastroBase& tela, const ValoresCarregados& carregados);

// The page control under the header of a party's screen, added to its form;
// Enter and Tab go from the header straight into the page shown.
QTabWidget* AdicionarPaginas(TfrmCadastroBase& tela);
// A page of fields with its form.
QFormLayout* NovaPaginaFormulario(QTabWidget* abas, const QString& titulo);

// Reopens a detail grid on the rows of the screen's row (EMPRESA and the
// code in CADASTRO); a new row has none yet.
void ReabrirGradeDoRegistro(TfrmCadastroBase& tela, GradeDetalhe& grade);

// "&Imprimir" of a party's sheet prints the stored row: what was not saved is
// dropped (the row read again) and the printing confirmed. Answers the code
// to print, 0 when nothing is to be printed (a row never saved has no sheet).
int ConfirmarImpressaoFicha(TfrmCadastroBase& tela);

// A revenue or expense account must take postings: the message refusing
// conta ("O Plano de Contas ... é do Tipo ..."), empty for an analytic one.
QString MensagemPlanoContasNaoAnalitico(db::Transaction& transacao, const QString& conta);

// The operation nature in coluna against the party's state (the rule of
// natureza_estado.h): a refused nature is told ("O Cliente " ... with parte)
// and cleared with its description in campo.
struct DigitosNatureza;
void AplicarNaturezaDoEstado(TfrmCadastroBase& tela, ui::DataCodeEdit* campo, const QString& coluna,
                             const QString& estadoParte, const DigitosNatureza& digitos, const QString& parte);

// The keys of the customer's own small screens: F1 opens the function-key
// help, F2 the customer history; the caller's caption comes back after each.
void TeclasAjudaHistoricoCliente(ui::Screen& tela);

// A plate typed into a grid cell: stored as "XXX-XXXX"; one without seven
// letters and digits is told and stays as typed, to be corrected.
QVariant PlacaDigitadaNaCelula(const QString& texto);
