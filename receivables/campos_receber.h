#pragma once
// Pieces the receivables screens share: the title handed over, the
// labelled fields of their headers and line editors, their button rows,
// the keys that move between fields, and the occurrences grid.
#include "frames/campos_dialogo.h"
#include "receivables/baixa_receber.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QBoxLayout;
class QAction;
class QColor;
class QEvent;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QRadioButton;
class QLineEdit;
class QMenu;
class QObject;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;
class QWidget;
struct CadastroCodigo;
namespace db {
class Query;
}
namespace ui {
class Screen;
}

// The title a title's screen was opened on, taken from the document-key
// globals (an empty series is 0) the first time it is asked for, as the
// screen opens, and kept: a register, print or history opened from the
// screen hands over its own, and the screen's reloads stay on its title.
class TituloEntregue {
public:
    const ChaveTitulo& chave();

private:
    std::optional<ChaveTitulo> chave_;
};

// A header of labelled fields laid out in rows of `colunas` cells.
class CabecalhoReceber {
public:
    CabecalhoReceber(QWidget* tela, QGridLayout* grade, int colunas);
    // A field under its label, `largura` cells wide.
    QLineEdit* campo(const QString& rotulo, const QString& nome, int largura = 1, bool somenteLeitura = true);
    void colocar(const QString& rotulo, QWidget* controle, int largura = 1);

private:
    QWidget* tela_;
    QGridLayout* grade_;
    int colunas_;
    int linha_ = 0;
    int coluna_ = 0;
};

// The title's key in a header, read only: "Doc", "Número", "Parcela",
// "Emissão" and "Vencimento", each into the screen's member given.
struct CamposChaveTitulo {
    QLineEdit** documento;
    QLineEdit** numero;
    QLineEdit** parcela;
    QLineEdit** emissao;
    QLineEdit** vencimento;
};
void CamposChaveTituloNoCabecalho(CabecalhoReceber& cabecalho, const CamposChaveTitulo& campos);
void MostrarChaveTitulo(const CamposChaveTitulo& campos, const Titulo& titulo);
// The keys of a title's screen: F6 runs `f6`, F10 closes, F2 opens the
// customer's history and then, when `cliente` is given, makes it the current
// customer again.
void TeclasTelaTitulo(ui::Screen* tela, const std::function<void()>& f6, const std::function<int()>& cliente);
// `operacao` in a transaction of its own (read committed, no wait), its
// history written after the commit; a refusal is told, a database error
// goes up to the screen. True when stored. `esperando`: the wait cursor
// shows until the commit or the refusal.
bool OperarComLogReceber(const std::function<ResultadoReceber(db::Transaction&)>& operacao, bool esperando = false);

// Letters typed come out in capitals.
void MaiusculasAoDigitar(QLineEdit* campo);
// The code typed ("0" followed by the text) read from its registry when its
// field is left: its description shown beside; a blank field empties it; an
// unknown code is refused where it was typed (CodigoDigitadoNoCampo: the
// message names the field by `rotulo`, with F3's hint where `abreCadastro`,
// the typing kept, the focus back). False when refused.
bool LerContaNosCampos(QLineEdit* codigo, QLineEdit* descricao, const QString& rotulo, bool abreCadastro = true);
bool LerBancoNosCampos(QLineEdit* codigo, QLineEdit* nome, const QString& rotulo, bool abreCadastro = true);
// Any registry's code the same way; nome may be absent (a code alone).
bool LerCadastroNosCampos(const CadastroCodigo& cadastro, QLineEdit* codigo, QLineEdit* nome, const QString& rotulo,
                          bool abreCadastro = true);
// The registry's lookup (F4) from the description shown: a code chosen goes
// into the field; true when one was chosen (the caller reads it). Without a
// description the lookup starts from an empty text.
bool PesquisarNoCampo(const CadastroCodigo& cadastro, QLineEdit* codigo, QLineEdit* descricao,
                      const QString& tituloTela);
// A date field left with a text that is no date is emptied; when the text
// held a digit the message is told first, followed by the text typed.
void ConferirDataDigitada(QLineEdit* campo, const QString& mensagem);
// The query's rows into a read-only grid: its first `colunas` fields as text,
// the date column as a day and the value column as money (an absent value
// 0); `cor`, when given, colours each row from the row read.
void PreencherGradeConsulta(db::Query& q, QTableWidget* grade, int colunas, int colunaData, int colunaValor,
                            const std::function<QColor(const db::Query&)>& cor = {});
// The title's occurrences into the grid (Item, Data, Valor, Código,
// Descrição, Observação), newest first or by item.
void PreencherOcorrenciasReceber(db::Transaction& tr, const ChaveTitulo& chave, QTableWidget* grade,
                                 bool recentesPrimeiro);
// Stores the remark (and the rate, when above 0) typed on a title's
// screen, whose copy then holds the remark stored; false after the refusal
// was shown (another station changed the title since it was read).
bool GravarObservacaoReceber(Titulo& lido, const QString& observacao, double taxaJurosMensal);
// The row of `sql` (parameters :EMPRESA, the current company, and :NUMERO)
// told by `texto`, read on a transaction of its own; empty when none.
QString TextoRegistroNumerado(const QString& sql, int numero, const std::function<QString(const db::Query&)>& texto);
// What a column of a titles' list shows of its row.
enum class PapelColunaLista {
    Documento,
    Nome, // the customer's or supplier's
    Numero,
    Serie,
    Parcela,
    Emissao,
    Vencimento,
    Valor,
    DataBaixa,
    ValorBaixa,
    Juros,
    Desconto,
    Atraso,
    Saldo,
    Marca, // a yes/no mark of the title: "Sim" or "Não"
};
// A column of a titles' list: the field it shows (the order it picks), its
// title, width and what it shows.
struct ColunaGradeLista {
    const char* campo;
    const char* titulo;
    int largura;
    PapelColunaLista papel;
};
// The titles' list grid, one row picked at a time, its column titles white
// on black and each column's field kept in its title; the screen filters its
// keys and opens its menu.
QTableWidget* GradeListaTitulos(QWidget* tela, const QList<ColunaGradeLista>& colunas);
// A read-only field of a titles' list, taking no focus; a value is aligned
// right and at most 120 pixels wide.
QLineEdit* CampoLeituraLista(QWidget* pai, const QString& nome, bool valor = true);
// The current title's "Referência do Título" and "Observações do Título"
// in the first two rows of `detalhe`, into the screen's members given.
void ReferenciaObservacaoLista(QWidget* tela, QGridLayout* detalhe, QLineEdit** referencia, QLineEdit** observacao);
// The field a column of a list grid shows (kept in its title's data).
QString CampoColunaLista(const QTableWidget* grade, int coluna);
// The list's order shown: the title of `coluna` in blue, the others white.
void DestacarColunaLista(QTableWidget* grade, int coluna);
// The column of a list grid that shows `campo`; -1 when none does.
int ColunaDoCampoLista(const QTableWidget* grade, const QString& campo);
// One title of a list: what its columns show and whether this screen
// marked it.
struct LinhaTituloLista {
    QString documento;
    QString nome;
    int numero = 0;
    QString serie;
    int seq = 0;
    QDate emissao;
    QDate vencimento;
    double valor = 0;
    QDate dataBaixa;
    double valorBaixa = 0;
    double juros = 0;
    double desconto = 0;
    int atraso = 0; // days late; shown from 1
    double saldo = 0;
    bool marca = false;
    bool marcado = false;
};
// Row `linha` of a list grid, each column showing its part of the title:
// numbers and money aligned right, dates as days. The row is blue when
// marked, else red when open and past due, black when open, purple when
// settled; the days late are dark red when `atrasoEmDestaque`.
void PreencherLinhaTituloLista(QTableWidget* grade, int linha, const LinhaTituloLista& titulo, const QDate& hoje,
                               bool atrasoEmDestaque);
// The row under a titles' list that picks which titles it shows ("( F7 )"
// the pending ones, checked, "( F8 )" the paid ones, "( F9 )" all), each
// option with `estilo`, `aoEscolher` run when one is switched on, and at its
// end the label that tells the function keys.
struct OpcoesSituacaoLista {
    QRadioButton* pendente;
    QRadioButton* pago;
    QRadioButton* todos;
    QLabel* funcoes;
};
// The controls also go into the screen's members given.
struct MembrosSituacaoLista {
    QRadioButton** pendente;
    QRadioButton** pago;
    QRadioButton** todos;
    QLabel** funcoes;
};
OpcoesSituacaoLista OpcoesSituacaoListaTitulos(QWidget* tela, QBoxLayout* layout, const QString& estilo,
                                               const MembrosSituacaoLista& membros,
                                               const std::function<void()>& aoEscolher);
// What a titles' list grid does: the right button opens its menu (after
// `antesDoMenu`, when given), whose first option "Selecionar o Registro
// Corrente..." runs `selecionar`; a row chosen is shown, a double click or
// Enter runs `acao`, a column title clicked orders the list by it.
struct ReacoesGradeLista {
    std::function<void()> antesDoMenu;
    std::function<void()> selecionar;
    std::function<void()> mostrar;
    std::function<void()> acao;
    std::function<void(int coluna)> ordenar;
};
struct MenuGradeLista {
    QMenu* menu;
    QAction* selecionar;
};
MenuGradeLista LigarGradeLista(ui::Screen* tela, QTableWidget* grade, const ReacoesGradeLista& reacoes);
// The keys every titles' list answers: F2 the customer's history, F4 the
// advance account, F7, F8 and F9 the options of `opcoes`.
void TeclasListaTitulos(ui::Screen* tela, const OpcoesSituacaoLista& opcoes, const std::function<void()>& historico,
                        const std::function<void()>& adiantamento);
// The row of a list grid of `linhas` titles the actions work on: the current
// one, else the first; -1 when the list is empty.
int LinhaAtualLista(const QTableWidget* grade, int linhas);
// Makes `linha` the current row of a list grid when it exists.
void IrParaLinhaLista(QTableWidget* grade, int linha);
// A registry's lookup by its name or alternative index (a list's customer or
// supplier by name or trade name), the form `consulta` opened behind it; the
// code chosen, none when the user gave up.
std::optional<int> PesquisarCodigoReceber(const QString& tituloTela, const QString& indiceNome,
                                        const QString& indiceFantasia, const QString& consulta);
// The hint under a titles' list: every 1.7 s `funcoes` blinks, each of the
// texts shown for two blinks in turn; the advance balance's caption, when
// there is one, blinks with it while the balance shows. Started by the screen.
QTimer* DicaListaTitulos(QWidget* tela, QLabel* funcoes, const std::function<QStringList()>& textos,
                         QLabel* rotuloSaldo, QLineEdit* saldo);
// The foot of a title's screen added to `layout`: "Obs.:" with its field
// (capitals, at most `tamanho` letters) and then the buttons.
struct RodapeObservacao {
    QLineEdit* observacao;
    QList<QPushButton*> botoes;
};
RodapeObservacao RodapeObservacaoReceber(QWidget* tela, QBoxLayout* layout, int tamanho,
                                         const QList<QPair<QString, QString>>& botoes);
// A read grid (as GradeLeituraReceber makes) 110 pixels high in a group box
// titled `grupo`, added to the row `linha`.
QTableWidget* GradeEmGrupoReceber(QWidget* tela, QBoxLayout* linha, const QString& grupo, const QString& nome,
                                  const QStringList& titulos, const QList<int>& larguras = {});
// A grid the user reads and picks rows of, with its column titles and
// widths (0: the default width); the screen filters its keys.
QTableWidget* GradeLeituraReceber(QWidget* tela, QWidget* pai, const QString& nome, const QStringList& titulos,
                                  const QList<int>& larguras = {});

// A code typed (the value of "0" followed by its text) and a date typed as
// dd/mm/yyyy (invalid when none).
int InteiroDigitadoReceber(const QLineEdit* campo);
QDate DataDigitadaReceber(const QLineEdit* campo);
// The leaf of a received cheque typed on a row of fields: the bank's code
// (captioned `rotuloBanco`) with its name beside it, read only, then branch,
// account and cheque number. The screen's own members receive the fields.
struct FolhaChequeEmLinha {
    QLineEdit** banco;
    QLineEdit** nomeBanco;
    QLineEdit** agencia;
    QLineEdit** numeroConta;
    QLineEdit** numeroCheque;
};
void FolhaChequeEmLinhaReceber(QWidget* tela, QBoxLayout* linha, const QString& rotuloBanco,
                               const FolhaChequeEmLinha& campos);
// The keys of the leaf's branch field: Left at its start goes back to the
// bank (true when the key was it); Enter with no bank typed ends the list
// (`fimDaLista`), with one goes on to the next field.
bool TeclaAgenciaFolhaCheque(QObject* objeto, const QKeyEvent* tecla, QLineEdit* banco, QLineEdit* agencia);
void EnterNaAgenciaFolhaCheque(ui::Screen* tela, QLineEdit* banco, QLineEdit* agencia,
                               const std::function<void()>& fimDaLista);
// The list of the cheques a screen keeps in memory: read only, one row
// picked at a time; the screen filters its keys.
QTableView* GradeChequesReceber(QWidget* tela, const QString& nome);
// Buttons (caption, object name, the screen's member) in a row added at the
// foot of `raiz`.
struct BotaoRodapeReceber {
    QString texto;
    QString nome;
    QPushButton** botao;
};
void BotoesRodapeReceber(QWidget* tela, QBoxLayout* raiz, const QList<BotaoRodapeReceber>& botoes);
