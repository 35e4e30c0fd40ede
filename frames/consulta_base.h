#pragma once
// The query-window lookup: a modal grid over one master table from which the
// user picks a row. A concrete lookup only declares its table, columns and
// orders. The grid never holds the whole table: it reads one window of rows
// from the search value onwards (or the window before, going back), so a
// lookup over a large table opens as fast as over a small one.
#include "frames/cadastros.h"
#include "platform/db/database.h"
#include "platform/db/transaction.h"
#include "platform/ui/screen.h"
#include "platform/ui/table_model.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace db {
class Query;
}

struct ColunaConsulta {
    QString campo;
    QString titulo;
    int largura = 0;
    Qt::Alignment alinhamento = {};
    QString formato; // numbers: ",0.00"
};

// An order other than the code order, with its check box.
struct OrdemConsulta {
    QString coluna;   // ordering column (a program constant)
    QString caixa;    // "Consultar pelo Nome   ( F2 )"
    int tecla = 0;    // Qt::Key_F2
    QString modo = QStringLiteral("n"); // mode of the value prompt; "d": a date order
    bool ignoraLetras = false; // a letter typed in this order opens no prompt
    QString rotulo;   // label of the value prompt; empty: the title of the order's column
    bool teclaAlterna = false;       // the key toggles the box (false: ticks it)
    bool teclaLimpaInativos = false; // the key also clears the inactive box
    // The columns that order rows of equal values next, before the key,
    // separated by commas, each one followed by " DESC" when it runs from the
    // highest value down ("EMISSAO DESC, NOTA DESC"). Read by lookups keyed
    // by parent and code (chaveGrupo) and by statements of their own.
    QString desempate;
    // The desempate orders this order's ties in a lookup keyed by its code
    // alone too (a name order whose equal names list the newest number first).
    bool desempateSempre = false;
    // False: the rows of this order are found by equality (a bar code) and
    // the window never slides past them.
    bool desliza = true;
    // False: ticking the box only chooses the order; the list follows at the
    // next typed search.
    bool listaAoMarcar = true;
    // A typed value lists only the rows holding exactly it (a CNPJ/CPF);
    // an empty one lists the whole order.
    bool exata = false;
    // This order's direction: -1 as the lookup's (DeclaracaoConsulta::
    // decrescente), 0 ascending, 1 from the highest value down.
    int decrescente = -1;
    // Told when a typed search finds no row whose column begins with the
    // text; the list stays as it was. Empty: the nearest row is shown.
    QString naoEncontrado;
};

// An order with its own direction (0 ascending, 1 from the highest value down).
OrdemConsulta OrdemConsultaDirecao(const QString& coluna, const QString& caixa, int tecla, const QString& modo,
                                   int decrescente);

// What a lookup with a statement of its own is asked for (see
// DeclaracaoConsulta::sentenca).
struct PedidoJanela {
    enum class Limite { Nenhum, APartirDe, Antes };
    Limite limite = Limite::Nenhum;
    int ordem = -1;            // -1 the code order, else an index into ordens
    QString texto;             // Nenhum: the search text as typed ("*" starts a contains search)
    QVariantList chave;        // APartirDe, Antes: the row's key (order column, tie-breaker, code)
    bool contem = false;       // the contains search of the last typed text is still in force
    bool inativos = false;     // the inactive box is ticked
    int tamanho = 60;          // rows (items) per window
    const db::Database* banco = nullptr; // the lookup's connection, for its catalogue
};

// The statement and the values bound to it.
struct SentencaJanela {
    QString sql;
    QVariantMap valores;
};

// One column of a window's ordering: its expression (program text) and
// whether it runs from the highest value down.
struct ColunaOrdenacao {
    QString expressao;
    bool desc = false;
};

// The rows from a row's key on (the row included) or, with `antes`, the
// rows before it, in an ordering of several columns whose values in the row
// are `chave`; the values are bound as :<prefixo>0, :<prefixo>1... in
// `valores`. NULL counts as the lowest value, as the engine orders it.
// Returns " AND ...".
QString CondicaoChaveJanela(const QList<ColunaOrdenacao>& colunas, const QVariantList& chave, bool antes,
                            QVariantMap& valores, const QString& prefixo = QStringLiteral("L"));
// " PLAN (<apelido> ORDER <index>)" when `tabela` has an active index whose
// segments are `colunas`, in that direction; empty otherwise (the engine
// then chooses). A window read from its bound walks that index alone.
QString PlanoOrdemIndice(const db::Database& banco, const QString& tabela, const QString& apelido,
                         const QStringList& colunas, bool descendente);
// The ordering's expressions for ORDER BY; with `antes` each one reversed,
// so the rows nearest the key come first.
QString OrdenacaoChaveJanela(const QList<ColunaOrdenacao>& colunas, bool antes);
// The columns of OrdemConsulta::desempate with their directions, as named
// in the rows read.
QList<ColunaOrdenacao> ColunasDesempate(const QString& desempate);

// Conditions of a lookup's own: program text with :names, and the values
// bound to them.
struct DeclaracaoConsulta {
    QString titulo;                 // window caption
    QString tabela;
    QString chave = QStringLiteral("CADASTRO"); // integer code answered
    QString descricao = QStringLiteral("DESCRICAO");
    QList<ColunaConsulta> colunas;  // grid columns, in order
    QStringList camposExtras;       // read but not shown
    QList<OrdemConsulta> ordens;    // empty: one order on the description, F2
    bool porEmpresa = true;         // WHERE EMPRESA = EmpresaAtual
    // The company listed when porEmpresa (unset: EmpresaAtual); a lookup
    // over another company's rows never switches EmpresaAtual.
    std::function<int()> empresa;
    bool temInativo = false;        // INATIVO "2" = inactive; NULL counts as active
    QString caixaInativos = QStringLiteral("Listar os Inativos ( F6 )");
    bool inativosDoInicio = false;  // the inactive box lists from the start, the search text emptied
    int teclaInativos = Qt::Key_F6;
    bool leFiltro = true;           // appends FiltroPesquisa
    bool ordemInicialDescricao = true; // first listing in the first declared order
    // The order the lookup opens in (an index into ordens, its box ticked;
    // -1 the code order); below -1: as ordemInicialDescricao says.
    int ordemInicial = -2;
    // The order whose rows the lookup lists first, while the box of the
    // opening order stays ticked (an index into ordens; -1: the opening
    // order's own); a typed search or a box then lists in the box's order.
    int ordemPrimeiraLista = -1;
    // The order in force while no box is ticked (-1: the code order); with a
    // statement of its own, also the order whose columns key the rows read.
    int ordemSemCaixa = -1;
    int tamanhoJanela = 60;         // rows per window
    // Every order lists from its highest value down (newest first): a typed
    // value lists from it downwards, an empty one from the top, and the
    // window slides down and up in that order. Not for a statement of the
    // lookup's own.
    bool decrescente = false;
    bool temNovo = true;            // "Novo" offered while PermiteNovoCadastro
    bool novoSempreVisivel = false; // "Novo" offered whatever PermiteNovoCadastro says
    bool asteriscoPesquisa = true;  // "*" starts a typed search (a contains search)
    // A typed value beginning with "*" looks for the rest anywhere in the
    // column (a contains search); false compares it as typed, "*" included.
    bool pesquisaContem = true;
    // A typed search moves to the first row, in the order in force, whose
    // column begins with the text (a date: that day) and lists from it; when
    // no row does, the order's naoEncontrado (naoEncontradoCodigo in the code
    // order) is told and the list stays as it was.
    bool localizaDigitado = false;
    // With localizaDigitado: a number (an order of mode "s") is found only
    // whole, never by the numbers that begin with it.
    bool localizaNumeroInteiro = false;
    QString naoEncontradoCodigo;
    // The contains search compares with LIKE: letter case counts, and "%" or
    // "_" typed stand for any text or any character.
    bool contemComLike = false;
    bool ordenaPeloTitulo = false;  // a click on a column title orders by it
    int teclaOrdemCodigo = 0;       // a key that clears every order box (code order)

    // A text key (tax codes, NCM): the answer is the row's key in
    // TextoPesquisa, which is emptied after every listing, so leaving without
    // a choice answers nothing. A typed code is compared as text, cut to
    // tamanhoPesquisaCodigo characters.
    bool chaveTexto = false;
    int tamanhoPesquisaCodigo = 10;
    // CodigoSelecionado when nothing was chosen: -1 where 0 is a valid code.
    int nadaEscolhido = 0;
    // Columns the engine computes: name -> SQL expression (program text).
    // A blob description orders and slides through a VARCHAR of its first
    // characters (the engine orders blobs by their id, not their text); an
    // order on a computed column searches "*text" in `descricao` itself.
    QList<QPair<QString, QString>> expressoes;
    // Conditions of the lookup itself, asked before every reading.
    std::function<CondicoesConsulta()> condicoes;
    // A digit typed switches to the code order and a letter to the first
    // order; false: what is typed searches the order in force.
    bool digitacaoTrocaOrdem = true;
    QString modoCodigo = QStringLiteral("s"); // value-prompt mode of the code order
    QString rotuloCodigo; // label of the code order's value prompt; empty: the key column's title
    // A read-only memo under the grid showing this field of the current row.
    QString campoDetalhe;
    QString rotuloDetalhe;
    // False: ticking or clearing an order box only focuses the grid; the
    // order changes at the next typed search or listing.
    bool caixaOrdemImediata = true;
    // The table under an alias with joins of its own (program text): its
    // columns are then written with the alias, and colunasJuncao names the
    // columns the joins give (name -> qualified expression), which list,
    // order and search like the table's own.
    QString apelido;
    QString juncoes;
    QList<QPair<QString, QString>> colunasJuncao;
    // Rows keyed by a parent and a code (subgroups with their groups): the
    // parent's column, answered in GrupoSelecionado beside the code.
    QString chaveGrupo;
    // Several rows per code (a carrier listed once per vehicle): the column
    // that tells the rows of one code apart, after the key in the order and
    // in the position the window slides from. Never null (a computed column
    // with a default where the join finds nothing). Several columns, in
    // order, separated by commas: plain columns an index can walk.
    QString chaveLinha;
    // The order a typed key switches to from the order in force (-1: the
    // code order); unset, digitacaoTrocaOrdem decides.
    std::function<int(int ordem, QChar tecla)> ordemAoDigitar;
    // A statement of the lookup's own (detail rows joined, modes of its own):
    // the window hands it what to list and reads the rows it answers, in the
    // order they come (reversed for Antes, which answers them descending).
    // A row's key is then the order column, the order's tie-breaker and the
    // code; several rows may share one key (an item and its bar codes), and
    // a window holds every row of the keys it reaches.
    std::function<SentencaJanela(const PedidoJanela&)> sentenca;
    // With a statement of its own: a slide back past the first row drops the
    // contains search in force (the window lists by the plain order from there).
    bool contemSomenteAdiante = false;
};

// The rows of one window, read in place by the grid.
class JanelaConsulta : public ui::RowSource {
public:
    // database: the connection; the lookup reads in a transaction of its own.
    JanelaConsulta(const db::Database& banco, DeclaracaoConsulta declaracao);
    ~JanelaConsulta() override;

    const DeclaracaoConsulta& declaracao() const { return decl_; }

    // Order in force: -1 the code order, else an index into ordens().
    int ordem() const { return ordem_; }
    void definirOrdem(int ordem) { ordem_ = ordem; }
    const QList<OrdemConsulta>& ordens() const { return decl_.ordens; }
    QString colunaOrdem() const;
    QString modoOrdem() const; // "s" for the code order

    bool listarInativos() const { return inativos_; }
    void definirListarInativos(bool listar) { inativos_ = listar; }

    // "Crescente" or "Decrescente".
    const QString& direcao() const { return direcao_; }
    bool ocupado() const { return ocupado_; }

    // Lists from a search value: "*text" lists the rows whose ordering column
    // (the description in the code order) contains the text; otherwise the
    // rows from the value onwards. TextoPesquisa-like text, typed by the user.
    // Returns the text as the lookup keeps it ("%text%" after a contains search).
    QString listar(const QString& texto);
    // Lists again from the search in force, a contains search kept (the
    // inactive box changed).
    void repetir();
    // The window after the current row (from it onwards); false when there is
    // nothing beyond it.
    bool descer();
    // The window before the first row; false at the start of the table.
    bool subir();
    // The window from the first row, in the order in force, whose column
    // begins with the text (a date typed dd/mm/yyyy: that day); false, the
    // rows kept, when there is none.
    bool localizar(const QString& texto);

    int codigo(int linha) const;
    int codigoAtual() const { return linha_ >= 0 ? codigo(linha_) : 0; }
    // The parent of a row (chaveGrupo).
    int grupo(int linha) const;
    // A text key as stored (empty: no row).
    QString chaveTexto(int linha) const;
    QString chaveTextoAtual() const { return chaveTexto(linha_); }

    // RowSource
    int rowCount() const override { return static_cast<int>(linhas_.size()); }
    int columnIndex(const QString& field) const override;
    db::FieldType columnType(int column) const override;
    QVariant value(int row, int column) const override;
    int currentRow() const override { return linha_; }
    void setCurrentRow(int row) override;

    // The last statement run (for the tests and the log).
    const QString& ultimoSql() const { return sql_; }
    // The search in force is a contains search ("*text").
    bool contemEmVigor() const { return !contem_.isEmpty() || contemTexto_; }

private:
    enum class Limite { Nenhum, APartirDe, Antes };
    void buscar(Limite limite, const QVariantList& chaveLimite, bool decrescente);
    void buscarSentenca(Limite limite, const QVariantList& chaveLimite, bool decrescente);
    void carregarLinhas(db::Query& consulta, bool decrescente);
    bool deslizaNaOrdem() const;
    // The order in force lists from its highest value down.
    bool decrescenteEmVigor() const;
    QVariantList chaveDaLinha(int linha) const;
    // With chaveGrupo or chaveLinha: the columns that order the rows, the
    // key (and chaveLinha) last.
    QStringList colunasChaveComposta() const;
    bool chaveComposta() const
    {
        return !decl_.chaveGrupo.isEmpty() || !decl_.chaveLinha.isEmpty() ||
               (ordem_ >= 0 && decl_.ordens.at(ordem_).desempateSempre);
    }

    DeclaracaoConsulta decl_;
    db::Database banco_;
    std::unique_ptr<db::Transaction> tr_;
    int ordem_ = -1;
    bool inativos_ = false;
    QString direcao_ = QStringLiteral("Crescente");
    bool ocupado_ = false;
    QString contem_;        // text of a contains search in force
    QVariant localiza_;     // the beginning localizar() looks for
    QVariant valor_;        // value of a typed search in force
    QString texto_;         // the typed text (statements of the lookup's own)
    bool contemTexto_ = false;
    QStringList campos_;
    std::vector<db::FieldType> tipos_;
    std::vector<std::vector<QVariant>> linhas_;
    int linha_ = -1;
    QString sql_;

    // Puts back the rows shown before a slide that found nothing.
    void restaurar(const std::vector<std::vector<QVariant>>& linhas, int linha);
};

// The lookup window. Answers through CodigoSelecionado and
// NovoCadastroSolicitado (frames/protocolo_pesquisa.h).
class TfrmConsultaBase : public ui::Screen {
    Q_OBJECT
public:
    TfrmConsultaBase(const QString& nomeFormulario, DeclaracaoConsulta declaracao, QWidget* parent = nullptr);
    // Over another connection than the data module's.
    TfrmConsultaBase(const QString& nomeFormulario, DeclaracaoConsulta declaracao, const db::Database& banco,
                     QWidget* parent = nullptr);
    ~TfrmConsultaBase() override;

    JanelaConsulta& janela() { return *janela_; }
    ui::DataTableModel& modelo() { return *modelo_; }

    QTableView* grade;
    QList<QCheckBox*> caixasOrdem;
    QCheckBox* ckInativos = nullptr;
    QPushButton* btnNovo;
    QPushButton* btnVoltar;
    QPushButton* btnSair;
    QPlainTextEdit* meDetalhe = nullptr; // the detail memo, when declared

    // A typed search as the key "*", a digit or a letter starts it.
    void pesquisaDigitada(QChar tecla);
    // The row's value of the column begins with the text (a date as dd/mm/yyyy).
    bool comecaCom(int linha, const QString& coluna, const QString& texto) const;
    // Lists again from TextoPesquisa with the options in force.
    void listar();
    void escolher();         // "Voltar", Enter, double click
    void novo();             // "Novo"
    void ordemClicada(int indice); // tick/untick of an order box
    // Puts the order in force: -1 the code order (every box cleared).
    void selecionarOrdem(int ordem);
    // A button of the lookup's own, before "Voltar".
    QPushButton* adicionarBotao(const QString& texto, const QString& nome);

protected:
    // The row chosen (the answer is set; the window closes right after).
    virtual void aoEscolher() {}
    // The text typed in the value prompt, before it is listed.
    virtual QString textoDigitado(const QString& texto) { return texto; }
    // False: the typed text is not listed (the lookup has told why) and the
    // rows shown stay.
    virtual bool aceitaDigitado(const QString& texto) { return !texto.isNull(); }
    void screenShown() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void montar();
    void mostrarLinhaAtual();
    // The order the boxes show, put in force.
    void ordemDasCaixas();
    void teclaOrdem(int indice);
    // The inactive box changed: lists again.
    void inativosMudaram();
    // Slides the window past its last (descer) or first row.
    void deslizar(bool descer);
    // "*", a digit or a letter the lookup takes as the start of a typed search.
    bool teclaPesquisa(const QString& texto) const;

    std::unique_ptr<JanelaConsulta> janela_;
    // The first list, in ordemPrimeiraLista, is still shown.
    bool primeiraLista_ = false;
    ui::DataTableModel* modelo_ = nullptr;
    QHBoxLayout* botoes_ = nullptr;
};
