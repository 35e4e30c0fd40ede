#pragma once
// The registration screen: one row of a master table edited by its code.
// Every registration screen is this frame plus a declaration (table, key,
// code kind, lookup, required fields, reference fields) and, where a screen
// differs, the hooks it overrides. The frame numbers new rows, steps through
// codes, saves and deletes with the history row, and opens its lookup first
// when the caller asks for it.
#include "frames/cadastros.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/editable_dataset.h"
#include "platform/db/error.h"
#include "platform/db/transaction.h"
#include "platform/ui/data_controls.h"
#include "platform/ui/data_source.h"
#include "platform/ui/screen.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class QFormLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

enum class TipoCodigoCadastro { Inteiro, Texto };

// The row of a registration screen. aposEscrever is the save's step inside
// its transaction: it runs right after the row's insert or update statement,
// in the same step: when it throws, the statement is undone with it and the
// row stays as typed. What a save writes or checks beside the row (a balance,
// due dates, follow-up rows, a check at insert) belongs there, not in
// aposGravar, which runs after the commit. antesEscrever runs in the same
// step before the statement: a lock and a check that a unique key would
// otherwise refuse in its own words.
class DadosCadastro : public db::EditableDataset {
public:
    using db::EditableDataset::EditableDataset;
    std::function<void(bool inserindo)> antesEscrever;
    std::function<void(bool inserindo)> aposEscrever;

protected:
    void writeRow(bool inserting, std::vector<QVariant>& values, const char* oldRow) override;
};

struct DeclaracaoCadastro {
    QString tabela;                              // "DEPARTAMENTO"
    QString chave = QStringLiteral("CADASTRO");  // the code column
    QString descricao = QStringLiteral("DESCRICAO"); // name or description: history reference, lookup text
    QString rotuloDescricao;                     // caption of the description field; empty: no field
    bool porEmpresa = true;                      // keyed by (EMPRESA, code)
    TipoCodigoCadastro tipoCodigo = TipoCodigoCadastro::Inteiro;
    int tamanhoCodigo = 8;                       // characters of the code field (text codes: the column's size)
    bool codigoZeroValido = false;               // 0 is a code that can be stored (an emptied field is no code)
    // With codigoZeroValido: an emptied code field is read as code 0, as typed.
    bool codigoVazioEZero = false;
    // Text codes: a code typed that is not on file gives a new row in state 2;
    // passing through the field again without typing drops it for an empty row.
    bool codigoNovoModoDois = false;
    // A typed code beyond the next free one is taken as typed, without the
    // new-code question.
    bool codigoAlemSemPergunta = false;
    // Stored columns besides EMPRESA and the key; empty: every column of the table.
    QStringList campos;
    // The own lookup.
    QString classeConsulta;                      // "Tfrmcons_departamento"
    QString indiceNome;                          // "IDXDESCRICAO_DEPARTAMENTO"
    QString indiceAlternativo;
    bool textoPesquisaDescricao = true;          // TextoPesquisa := the description shown
    // Name of the code in the required-field message; empty: the code's label.
    QString rotuloCodigoObrigatorio;
    // Text codes: the longest answer of the lookup taken when the screen
    // opens with it, and after the lookup of the code field (0: the code
    // field's length, and any length).
    int tamanhoRespostaAbertura = 0;
    int tamanhoRespostaPesquisa = 0;
    // Commit retaining instead of a full commit after a save or delete.
    bool commitRetaining = false;
    // F2 opens the customer history.
    bool teclaHistoricoCliente = true;
    // Name of the description in the required-field message; empty: rotuloDescricao.
    QString exigenciaDescricao;
    // A history row (GravarLogSistema) after every save and delete.
    bool registraHistorico = true;
    // PermiteNovoCadastro makes the screen start with its lookup.
    bool abreComConsulta = true;
    // The screen runs the access check itself when shown and closes when refused.
    bool verificaAcesso = true;
    // A save not started by the "&Gravar" button or F10 (entering a detail
    // grid, the button's accelerator) keeps the saved row on the screen.
    bool novoRegistroSomentePeloBotao = false;
    // Every save, the button's too, keeps the saved row on the screen (a
    // document whose details are typed after its header).
    bool registroFicaAposGravar = false;
    // Caption of the button that starts a new row (F5).
    QString legendaLimpar = QStringLiteral("&Limpar");
    // The three stepping buttons act only while the code field has the focus.
    bool passosSomenteNoCodigo = false;
    // F1 opens this topic of the program's help (0: F1 does nothing).
    int topicoAjuda = 0;
    // Rows numbered within a row of another table (subgroups within their
    // group): the parent's column, first in the key after EMPRESA. Its field
    // stands before the code with the parent's description, lookup (F4) and
    // screen (F3); the next code is the parent's highest plus one (0 while no
    // parent of at least 1 is typed) and stepping stays within the parent.
    QString colunaPai;
    CadastroCodigo cadastroPai;
    QString rotuloPai;          // "Grupo"
    QString rotuloDescricaoPai; // "Descrição do Grupo de Produto"
    QString exigenciaPai;       // name in the required-field message
    // History remark: this text + the parent's description + " ( " + parent + " )".
    QString observacaoPai;
    // The history remark repeats the reference ("description ( code )"), as
    // the row was stored.
    bool observacaoComoReferencia = false;
    // The lookup of every row with its parent (GrupoSelecionado answers the
    // parent): opened first, and by F4 while no parent is typed or when the
    // screen has no lookup of one parent's rows (classeConsulta empty).
    QString classeConsultaGeral;
    // Text codes are typed and read in upper case; false keeps them as typed.
    bool codigoMaiusculo = true;
    // Text codes typed through an edit mask ("##.##.##.###;1;_"), stored
    // with its literals; a code without any digit or letter is no code.
    QString mascaraCodigo;
    // Columns shown but never written by this screen.
    QStringList camposLeitura;
    // Columns written when the row is inserted and kept by later saves.
    QStringList camposSomenteInclusao;
    // The three stepping keys pass only over rows meeting this condition
    // (program text on the table's columns, " AND ..." added to the search).
    QString condicaoPassos;
    // Binds the parameters that condition names (the screen's current values).
    std::function<void(db::Query&)> vincularPassos;
    // False: the description field may be left empty.
    bool descricaoObrigatoria = true;
    // The tables whose rows still name the code (frames/cadastros.h,
    // TabelasQueUsam); a row still in use is not deleted.
    std::function<QStringList(db::Transaction&, const QVariant& codigo)> usoRegistro;
    // Values of a new row (column -> value), besides EMPRESA.
    QVariantMap padroes;
    // The next code follows the highest code of every company's rows.
    bool proximoCodigoTodasEmpresas = false;
    // ModoPesquisa of the own lookup ("s": by number).
    QString modoPesquisa = QStringLiteral("n");
    // Told when a new row lost its code to another station and was stored
    // under the next one (%1 the code shown, %2 the code stored); empty:
    // nothing is told.
    QString mensagemCodigoEmUso =
        QStringLiteral("O código %1 já estava em uso. O registro foi gravado com o código %2.");
    // A key column between EMPRESA and the code whose value the screen keeps
    // (a document's working series): no field of the form; reading, stepping
    // and writing address the row by its value at that moment.
    QString colunaEscopo;
    std::function<QVariant()> valorEscopo;
    // The screen changes stored rows only: it never inserts or deletes
    // ("&Excluir" hidden, F6 does nothing); a code with no row shows an empty
    // row (EMPRESA and the scope preset) that a save never writes.
    bool somenteAlteracao = false;
    // "&Limpar" (and the end of a save) shows the row with the highest code
    // instead of an empty row.
    bool limparCarregaUltimo = false;
    // Told when a code typed has no row (empty: nothing is told).
    QString mensagemCodigoInexistente;
    // The parent read by the screen instead of from cadastroPai's table:
    // rows numbered within a parent that is itself keyed by the scope (the
    // letters of a CT-e of the series shown), or a parent the screen's own
    // rule may refuse. `escolhido` when the user left the parent's field: a
    // refusal is told there and answers none.
    std::function<std::optional<LinhaCadastro>(int pai, bool escolhido)> lerPai;
    // Told when the save meets the row (or a row its save writes) held by
    // another station: the save's writes are undone and the row stays as
    // typed. Empty: the error goes on to the shared handling.
    QString mensagemRegistroBloqueado;
};

// A field holding a chart-of-accounts code: its lookup starts from the code
// typed (mode "s") and answers the code, 20 characters at the most.
struct CampoReferencia;
CampoReferencia ReferenciaPlanoContas(const QString& coluna, const QString& rotulo);

// Brings forward the tab pages (and stacked pages) that hold the field, then
// gives it the focus, its text selected.
void FocarNaPagina(QWidget* campo);
// The colour of the captions of the fields a save requires.
inline const QColor CorRotuloObrigatorio{255, 0, 0};
// The caption of a field (the label whose buddy is the field, or holds it or
// lies inside it); nullptr when it has none.
QLabel* RotuloDoCampo(QWidget* campo);
// Draws the caption of the field in the required colour, or back in the usual one.
void MarcarRotuloObrigatorio(QWidget* campo, bool obrigatorio = true);
// The first of the fields that is shown (enabled, and on no hidden tab page
// or hidden widget); nullptr when none is.
QWidget* PrimeiroCampoMostrado(const QList<QPointer<QWidget>>& campos);

// A field whose column holds the code of a row of another table, with the
// description beside it.
struct CampoReferencia {
    CadastroCodigo cadastro;
    QString coluna;               // column of this table holding the code
    QString rotulo;
    bool textoPesquisaDescricao = true; // the lookup starts from the description shown
    bool zeroValido = false;      // 0 is a valid code of that table (the lookup answers -1 for none)
    // Text codes (cadastro.codigoTexto): the longest answer of the lookup taken (0: any).
    int tamanhoResposta = 0;
    QString modoPesquisa = QStringLiteral("n");
    FiltroPesquisaEstruturado filtro; // handed to the lookup
    int tamanhoDescricao = 0;         // characters of the description shown (0: all)
    // IndicePesquisaNome after the lookup (empty: cleared), for screens
    // whose own lookup follows.
    QString indiceAposPesquisa;
    // The code is read as it is typed into the column (its text setter): an
    // unknown code never reaches the row, whatever runs next.
    bool leAoDigitar = false;
    // Runs each time the field's code was read (the row's value; null when none).
    std::function<void(const QVariant& codigo)> aposLer;
    // Run after aposLer when the user left the field, and when the user chose
    // a row in its lookup (never when a row loads): aoEscolher for the
    // choice when set, else aoSair for a choice made from outside the field
    // (one made in it meets aoSair when the field is left).
    std::function<void(const QVariant& codigo)> aoSair;
    std::function<void(const QVariant& codigo)> aoEscolher;
    // The lookup starts from the code shown instead of the description.
    bool textoPesquisaCodigo = false;
    // The description shown on one line (line breaks turned into blanks),
    // before tamanhoDescricao cuts it.
    bool descricaoEmUmaLinha = false;
    // False: leaving the field reads nothing (the screen's own rule does).
    bool validaAoSair = true;
    // A code typed that its table lacks is refused when the field is left
    // (RecusarCodigoDigitado): with this message when set, else with one
    // naming the field and the code (MensagemCodigoInexistente).
    QString mensagemCodigoInexistente;
    // A row the field does not take although it exists (an inactive one): the
    // message refusing it as it refuses a code its table lacks; empty: taken.
    std::function<QString(const QVariant& codigo)> recusar;
    // The code is read with the first n characters typed, and stored so (0: all).
    int caracteresCodigo = 0;
    // Asked when the lookup opens: false keeps it closed (told why there);
    // the filter handed to it when set, else `filtro`.
    std::function<bool()> antesPesquisar;
    std::function<FiltroPesquisaEstruturado()> filtroAoPesquisar;
    // The code the text left in the field stands for (a prefix the screen
    // completes), read and stored in its place when the field is left.
    std::function<QString(const QString& digitado)> codigoDigitado;
    QPointer<ui::DataCodeEdit> controle;
};

class TfrmCadastroBase : public ui::Screen {
    Q_OBJECT
public:
    TfrmCadastroBase(const QString& nomeFormulario, const QString& titulo, DeclaracaoCadastro declaracao,
                     QWidget* parent = nullptr);
    ~TfrmCadastroBase() override;

    const DeclaracaoCadastro& declaracao() const { return decl_; }
    // The buttons last in the tab order, then the screen's own parts
    // (prepararTela), once.
    void prepareLayout() override;

    // Components under the names the screens know.
    std::unique_ptr<db::Transaction> trquery1;
    std::unique_ptr<DadosCadastro> query1;
    ui::DataSource* dsquery = nullptr;
    ui::DataLineEdit* edtCadastro = nullptr;
    QToolButton* btnConsultaCadastro = nullptr;
    ui::DataLineEdit* edtdescricao = nullptr;
    QToolButton* btnConsultaDescricao = nullptr;
    QToolButton* btnAnterior = nullptr;
    QToolButton* btnProcurar = nullptr;
    QToolButton* btnProximo = nullptr;
    QPushButton* btnGravar = nullptr;
    QPushButton* btnExcluir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;
    QLabel* lbCadastro = nullptr;

    // 0 stored row, 1 new row numbered when saved, 2 new row with a chosen code.
    int ModoCadastro = 0;

    // The next free code: the highest code (of the company) plus one.
    int ProximoCodigoCadastro();
    // The code field read as the value of "0" + its text (integer codes).
    int codigoDigitado() const;
    QString textoCodigo() const;

    // ---- Actions (the buttons and keys run these) ----
    void limpar();                         // "&Limpar", F5: a new row
    void gravar(ui::Trigger origem = ui::Trigger::Program); // "&Gravar", F10
    // What started the save that is running (its button or F10: a save of the user's own).
    ui::Trigger origemGravacao() const { return origemGravacao_; }
    void excluir();                        // "&Excluir", F6
    // The steps leave a row holding typed changes only as the user answers
    // (save, drop or stay), as closing does.
    void anterior();                       // F7
    void proximo();                        // F8
    void procurar();                       // F9 and btnProcurar: nearest at or below
    void pesquisar();                      // own lookup: F4 and the buttons of the code and description
    // The lookup the screen opens with; true when a code or "Novo" was chosen.
    // The code field's events.
    void entrouCodigo();
    void digitouCodigo();
    void saiuCodigo();
    // Loads a code: the stored row in edit state, or a new row when none.
    void carregar(const QVariant& codigo);

    // ---- Building the screen's own fields ----
    // The form the screen adds its fields to (below the code and description).
    QFormLayout* formulario() const { return form_; }
    void adicionarCampo(const QString& rotulo, QWidget* campo);
    // A widget below the form, across the screen, that takes the height the
    // fields leave (an item grid or the page control holding it).
    void adicionarAbaixoDoFormulario(QWidget* campo);
    // A bound line edit added to the form.
    ui::DataLineEdit* adicionarTexto(const QString& rotulo, const QString& coluna,
                                     ui::CharCase caixa = ui::CharCase::Upper);
    // An upper-case line edit whose button and F4 open the screen's own
    // lookup, as those of the code and the description do.
    ui::DataLineEdit* adicionarTextoPesquisa(const QString& rotulo, const QString& coluna);
    ui::DataCheckBox* adicionarMarcador(const QString& texto, const QString& coluna);
    ui::DataMemo* adicionarMemo(const QString& rotulo, const QString& coluna);
    // A reference field added to the form: lookup by the button and F4,
    // registration by F3, the description read on leaving.
    ui::DataCodeEdit* adicionarReferencia(const CampoReferencia& referencia);
    // A chart-of-accounts field (ReferenciaPlanoContas) typed through its mask.
    ui::DataCodeEdit* adicionarPlanoContas(const CampoReferencia& referencia);
    // Puts the field seguinte, with its caption, at the end of the row of
    // campo (both already added to the same form); the order of entry stays.
    void juntarNaLinha(QWidget* campo, QWidget* seguinte);
    // The fields added from here on go to that form (a tab page's); nullptr:
    // the screen's own form again.
    void adicionarEm(QFormLayout* formulario) { destino_ = formulario; }
    // The form fields are being added to.
    QFormLayout* formularioAtual() const { return destino_ ? destino_ : form_; }
    // A captioned group across the current form; the fields added until
    // fecharGrupo() go into it, in their order of entry.
    QGroupBox* adicionarGrupo(const QString& titulo);
    void fecharGrupo();
    // A button of the screen's own among the frame's, after depoisDe; Enter
    // and Tab reach it in that place.
    QPushButton* adicionarBotao(const QString& texto, const QString& nome, QPushButton* depoisDe);

    // Required fields checked by the save, in the order declared; their
    // captions show in the required colour.
    void exigirTexto(QWidget* campo, const QString& rotulo, const QString& coluna);
    void exigirValor(QWidget* campo, const QString& rotulo, const QString& coluna);
    // A field the screen's own save checks require: its caption shows in the
    // required colour as those declared above.
    void marcarObrigatorio(QWidget* campo);
    // Delete refused while another table refers to the row.
    void recusarExclusaoSeReferenciado(const QString& tabela, const QString& coluna, const QString& mensagem,
                                       bool porEmpresa = true);

    // ---- Parent key (declared colunaPai) ----
    ui::DataCodeEdit* edtpai = nullptr;
    // The parent field read as "0" + its text.
    int paiDigitado() const;
    // The parent of the shown row (invalid while none).
    const QVariant& paiAtual() const { return pai_; }
    // Loads a code of a parent: the stored row in edit state, or a new row.
    void carregar(const QVariant& pai, const QVariant& codigo);
    // The parent field's leave rule.
    void saiuPai();

    // The row shown is a stored one (not a new or empty row), also while it
    // is being edited: a loaded row is in edit state at once.
    bool registroExistente() const;
    // Drops what was typed: the stored row shown again (an empty or new row
    // starts over as "&Limpar" starts it).
    void desfazerAlteracoes();
    // The stored row shown again with what was typed in it kept (and still
    // counted as typed): for a step of the screen that stored into the row
    // (an item's running totals) while it was being typed, so that neither
    // the typing is dropped nor the row's own save takes that step for
    // another station's change.
    void relerMantendoDigitado();
    // The columns the save writes from now on (besides the key), for a
    // screen whose writable columns depend on the row shown.
    void definirColunasGravadas(const QStringList& campos);
    // The row of the code field, where a screen puts a field before the code.
    QHBoxLayout* linhaCodigo() const { return linhaCodigo_; }
    // The row of the parent's field (declared colunaPai), for a field of the
    // screen's scope put before it.
    QHBoxLayout* linhaPai() const { return linhaPai_; }

    // The description of a reference field's code (empty when none).
    QString descricaoReferencia(const CampoReferencia& referencia, const QVariant& codigo);
    // Why the field does not take the code typed (empty: taken): a code its
    // table lacks, or a row its own rule refuses.
    QString recusaReferencia(const CampoReferencia& referencia, const QString& texto,
                             const std::optional<QString>& nome);
    // The row of a reference's code typed as text: its description, none when absent.
    std::optional<QString> lerReferencia(const CampoReferencia& referencia, const QString& texto);
    // The same for a code the user typed in the field: held to the filter its
    // lookup applies, so a row the lookup never lists is none here either.
    std::optional<QString> lerReferenciaDigitada(const CampoReferencia& referencia, const QString& texto);
    // Reads again the descriptions beside the reference fields of these
    // columns (empty: all of them), for codes the screen put in the row
    // itself; a row loaded shows them on its own.
    void mostrarDescricoesReferencias(const QStringList& colunas = {});

signals:
    // A row was saved (code it was stored under) or deleted.
    void registroGravado(const QVariant& codigo);
    void registroExcluido(const QVariant& codigo);

protected:
    // Builds the SQL from the declaration; call once the screen's own
    // declaration is complete (the constructor of the final class, at its end).
    void montar();

    // Hooks of a screen that differs.
    virtual void valoresPadrao(db::RecordSet&) {}        // new-row defaults beyond EMPRESA
    virtual bool verificarCampos();                     // required fields; false stops the save
    virtual bool podeExcluir() { return true; }         // own refusal checks (message shown there)
    virtual void excluirDetalhes(db::Transaction&) {}   // detail rows deleted with the row
    virtual void antesGravar() {}                       // last changes before the post
    virtual void aposGravar(const QVariant&) {}         // after the commit: writes nothing (see aposEscrever)
    virtual void registroCarregado() {}                 // a row is shown (stored or new), after
                                                        // forgetWithRecord's clean-up of the former
    virtual void prepararTela() {}                      // own parts shown or hidden, before the screen is sized
    virtual void iniciarRegistro() { limpar(); }        // the start when not opened through the lookup
    // "&Limpar" is about to start a new row (F5, when shown, after a save or
    // a delete): what the screen keeps beside the row starts over too.
    virtual void aoLimpar() {}
    // The new row of "&Limpar" is shown and its first field has the focus.
    virtual void depoisDeLimpar() {}
    // The reference text of the history row.
    virtual QString referenciaLog(const QVariant& codigo) const;
    // TextoPesquisa of the own lookup when the declaration passes a text
    // (textoPesquisaDescricao): the description shown.
    virtual QString textoPesquisaPropria() const;
    // The remark of the history row (with a parent: its description and code).
    virtual QString observacaoLog() const;
    // What the stored row shown needs before the screen lets it go (closing,
    // a step, "&Limpar", another code typed or chosen), asked before what was
    // typed and not saved; false keeps the row, the screen having said why.
    virtual bool podeDeixarRegistro() { return true; }
    // A screen's own save in place of the frame's (F10, "&Gravar", a closing
    // answered "Sim"): true when it ran to its end, for a refused one keeps
    // the screen even when it stored part of what was typed.
    void declararGravacao(std::function<bool(ui::Trigger)> gravar);
    // Leaving the row (closing, a step, "&Limpar", another row loaded, by the
    // frame or by a screen's own lookup, duplication or import): typed
    // changes are saved, dropped or kept on screen as the user answers;
    // false: the row stays.
    bool deixarLinha(bool fechando = false);
    // The code of the row shown (as stored, or as it will be stored).
    QVariant codigoDaLinha() const;

    void screenShown() override;
    void screenRefused() override;
    // What the user typed and did not save is saved, dropped or kept on
    // screen as the user answers; dropping runs none of the save's checks.
    bool screenMayClose() override;
    void screenClosing() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

    // Focus to a field (switching a tab page first when it lies on one).
    static void focar(QWidget* campo);

private:
    // A row is on screen: what belonged to the former one is forgotten, then
    // the screen's registroCarregado runs.
    void mostrouRegistro();
    QVariant chaveDoRegistro() const;
    struct Exigencia {
        QPointer<QWidget> campo;
        QString rotulo, coluna;
        bool valor = false;
    };
    struct RecusaExclusao {
        QString tabela, coluna, mensagem;
        bool porEmpresa = true;
    };

    bool inteiro() const { return decl_.tipoCodigo == TipoCodigoCadastro::Inteiro; }
    bool temEscopo() const { return !decl_.colunaEscopo.isEmpty(); }
    QVariant escopo() const { return decl_.valorEscopo ? decl_.valorEscopo() : QVariant(); }
    QStringList colunasChave() const;
    // The empty row of a screen that only changes stored rows.
    void linhaVazia();
    // The values of the row other than its code, and those a new row
    // started with: a new row differs from them once the user typed into it.
    QVariantList valoresForaDoCodigo() const;
    bool linhaNovaDigitada() const;
    QVariantList linhaInicial_;
    // The frame's save last run went to its end (unset: it did not run).
    std::optional<bool> gravacaoConcluida_;
    // The row holds what the user typed besides its code.
    bool alteracoesDigitadas() const;
    // The code field was left with another code: the row shown is let go
    // first, with the row's own code shown while the user answers.
    bool deixarPorOutroCodigo();
    void passar(const QString& comparacao, bool decrescente);
    // A stored row of the screen's table holds that code.
    bool existeCodigo(const QVariant& codigo);
    // The new row the user typed into takes the code left in the code field.
    void codigoNaLinhaDigitada(const QVariant& digitado);
    QVariant ultimoCodigo();
    void saiuCodigoAlteracao();
    bool podePassar() const;
    QVariant codigoDoTexto(const QString& texto) const;
    bool codigoVazio() const;
    bool verificarCodigo();
    void reabrir(const QVariant& codigo);
    bool existe() const;
    void novaLinha(int modo, const QVariant& codigo);
    QVariant passo(const QString& comparacao, bool decrescente);
    void irPara(const QVariant& codigo);
    void selecionarCodigo();
    void confirmarTransacao();
    bool postarNovo();
    QString condicaoNumeracao(bool daEmpresa) const;
    void vincularNumeracao(db::Query& consulta, bool daEmpresa) const;
    // Runs the update or delete of the shown row; false (told, and the stored
    // row loaded) when another station changed or deleted it meanwhile.
    bool gravarSeInalterado(const std::function<void()>& gravacao, const QVariant& codigo);
    void alteradoPorOutro(const db::Error& erro, const QVariant& codigo);
    // "&Gravar", "&Excluir", "&Limpar" and "&Sair" last in the tab order.
    void botoesNoFimDaOrdem();
    // A line edit with the lookup button beside it, in a row of its own.
    ui::DataLineEdit* campoComPesquisa(const QString& coluna, QToolButton*& botao);
    void sairReferencia(CampoReferencia& referencia);
    // filtro: the lookup's filter the code is held to (null: none).
    std::optional<QString> lerReferencia(const CampoReferencia& referencia, const QString& texto,
                                         const FiltroPesquisaEstruturado* filtro);
    void pesquisarReferencia(CampoReferencia& referencia);
    void abrirCadastroReferencia(CampoReferencia& referencia);
    db::Transaction& trauxiliar();
    db::Transaction& trgeral();

    DeclaracaoCadastro decl_;
    QString titulo_;
    QFormLayout* form_ = nullptr;
    QFormLayout* destino_ = nullptr;
    QFormLayout* destinoForaDoGrupo_ = nullptr;
    bool grupoAberto_ = false;
    QHBoxLayout* linhaCodigo_ = nullptr;
    QHBoxLayout* linhaPai_ = nullptr;
    QList<Exigencia> exigencias_;
    QList<QPointer<QWidget>> obrigatorios_;
    void marcarRotulosObrigatorios();
    QList<RecusaExclusao> recusas_;
    QList<std::shared_ptr<CampoReferencia>> referencias_;
    std::unique_ptr<db::Transaction> trgeral_;
    QString codigoAoEntrar_;
    int modoAoEntrar_ = 0;
    bool digitou_ = false;
    bool montado_ = false;
    bool preparada_ = false;
    bool abrindo_ = false;
    bool escolheuNaPesquisa_ = false;
    RespostaPesquisa ultimaPesquisa_;
    ui::Trigger origemGravacao_ = ui::Trigger::Program;

    // Parent key and masked codes.
    bool temPai() const { return !decl_.colunaPai.isEmpty(); }
    bool mascarado() const { return !inteiro() && !decl_.mascaraCodigo.isEmpty(); }
    void montarPai(QVBoxLayout* raiz);
    std::optional<LinhaCadastro> lerPai(int pai, bool escolhido);
    void limparLinha();
    void limparComPai();
    void entrouCodigoComPai();
    void pesquisarComPai();
    QVariant pai_;
    CampoReferencia* campoPai_ = nullptr;
};

// What a screen holds typed besides its own fields: a part of it that
// settles its own input (a detail grid's row, an item editor's item) holding
// what the user typed and did not store. Leaving the screen would drop it.
bool EntradaPendente(const QWidget& tela);
// Each such part of the screen stores what was typed in it, as leaving it or
// its own save would; false at the first refusal (told, the typing kept and
// the focus on it). somenteGrades: the detail grids alone (a save on the way
// into a grid leaves an item editor's item as typed).
bool GravarEntradasPendentes(QWidget& tela, bool somenteGrades = false);
// The one question of every way out of a screen or its record (Esc, the close
// box, "Sair", the step buttons and keys, "Limpar") while digitado() holds:
// "Sim" runs gravar, the screen's save as its button runs it (true when it
// ran to its end), and goes on only when it did and nothing typed is left; a
// refused save keeps the screen where the refusal put the focus; "Não" drops
// what was typed; "Cancelar" stays. fechando: the screen closes (else only
// its record is left). True when the way out may go on.
bool DeixarDigitacao(const std::function<bool()>& digitado, const std::function<bool()>& gravar,
                     bool fechando);
// Closing a screen whose typing lives in its grids and item editors alone
// (it has no save of its own): the question above, "Sim" storing what was
// typed as leaving them does.
bool FecharComEntradaPendente(QWidget& tela);
// A record's code (or number) field left with another one: the question of
// DeixarDigitacao (`deixar`) is asked with the field and its column holding
// the record's own code again (`proprio`), so that a save stores the record
// under its own code and "Cancelar" shows it; true when the other code may
// be taken (the field shows it again).
bool DeixarPorOutroCodigo(ui::DataLineEdit& campo, const QVariant& proprio, const std::function<bool()>& deixar);

// The registration screen of a table of code and description only (the
// department model): the frame with the description field required.
class TfrmCadastroSimples : public TfrmCadastroBase {
    Q_OBJECT
public:
    TfrmCadastroSimples(const QString& nomeFormulario, const QString& titulo, DeclaracaoCadastro declaracao,
                        QWidget* parent = nullptr);
};
