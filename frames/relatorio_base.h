#pragma once
// The report screen every report of the system is built on: filter fields
// with their defaults and look-ups, the keys, the report query rebuilt line by
// line at every print, the empty-result warning, the destination dialog, the
// choice of layout and its output, the standard page header and footer and
// the screen stamp. A report screen declares its filters, builds its query and
// declares its layouts:
//
//   Tfrmrel_mapa_exemplo::Tfrmrel_mapa_exemplo()
//       : TRelatorioBase("frmrel_mapa_exemplo", "Mapa de Exemplo...")
//   {
//       periodo = adicionarPeriodo();
//       empresa = adicionarEmpresa(QStringLiteral("TODAS AS EMPRESAS..."));
//       clientes = adicionarFaixaCodigos("cliente", "nome_cliente", cadastros::cliente(),
//                                        {"Cliente Inicial", "Cliente Final"});
//       auto& l = adicionarLayout("qr_windows").relatorio.layout();
//       MontarCabecalhoPadrao(l);
//       l.detail.addField(...);
//       MontarRodapePadrao(l);
//       concluirMontagem();
//   }
//   QString montarTitulo() { return "Mapa ... de " + periodo.textoInicial() + " até " + ...; }
//   void montarConsulta(SqlRelatorio& sql)
//   {
//       sql << "SELECT ..." << "FROM RECEBER R";
//       if (empresa->valor() != 0) { sql << "WHERE R.EMPRESA = :EMPRESA"; sql.parametro("EMPRESA", empresa->valor()); }
//       ...
//   }
#include "frames/cadastros.h"
#include "frames/partes_empresas.h"
#include "frames/protocolo_pesquisa.h"
#include "platform/db/memory_table.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/datasource.h"
#include "platform/report/report.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <map>
#include <vector>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace ui {
class KeyFilter;
}

// The report title line, composed at print and printed by the layouts.
inline QString TituloRelatorio;
// Three columns of filter description lines, for layouts that print the filters.
inline QString FiltroRelatorio1;
inline QString FiltroRelatorio2;
inline QString FiltroRelatorio3;
void ReiniciarGlobaisRelatorio();

inline const QString MensagemRelatorioSemDados =
    QStringLiteral("Não existem dados a serem exibidos no relatório. Verifique a sua seleção...");

// ---------------------------------------------------------------------------
// The report query, built line by line; every value is a bound parameter.

class SqlRelatorio {
public:
    SqlRelatorio& operator<<(const QString& linha)
    {
        linhas_ << linha;
        return *this;
    }
    void parametro(const QString& nome, const QVariant& valor);
    const QStringList& linhas() const { return linhas_; }
    const QList<QPair<QString, QVariant>>& parametros() const { return parametros_; }
    QVariant valorParametro(const QString& nome) const;
    QString texto() const { return linhas_.join(QLatin1Char('\n')); }
    // Closes the query, replaces its SQL and binds the parameters.
    void aplicar(db::Query& consulta) const;

private:
    QStringList linhas_;
    QList<QPair<QString, QVariant>> parametros_;
};

// The rows of a query or an in-memory table as the report engine reads them.
class FonteRegistros : public report::DataSource {
public:
    explicit FonteRegistros(db::RecordSet* registros = nullptr) : registros_(registros) {}
    void definir(db::RecordSet* registros) { registros_ = registros; }
    db::RecordSet* registros() const { return registros_; }

    QStringList fieldNames() const override;
    bool first() override;
    bool next() override;
    QVariant value(int column) const override;

    // A group of `layout`, which reads these rows, keyed on a register's
    // code: two companies' rows fall in it together only when they are one
    // party (AgrupamentoPartes); the register is read in the transaction of
    // usarTransacao.
    report::Group& agruparPorParte(report::Layout& layout, const QString& nome, const GrupoParte& parte);
    void usarTransacao(db::Transaction* transacao) { transacaoPartes_ = transacao; }

private:
    db::RecordSet* registros_;
    int posicao_ = -1;
    AgrupamentoPartes partes_;
    const report::Layout* layoutPartes_ = nullptr;
    db::Transaction* transacaoPartes_ = nullptr;
    std::vector<int> ordem_;
    int linha() const { return ordem_.empty() ? posicao_ : ordem_[size_t(posicao_)]; }
};

// ---------------------------------------------------------------------------
// Standard bands.

// ENDERECO - CEP - BAIRRO - CIDADE - ESTADO          Fone: FONE of the company.
QString LinhaEnderecoEmpresa();
// Company name at the left, "Data: ", "Hora: ", "Página: " at the right,
// TituloRelatorio below, a rule (a row of "-" on a text layout).
void MontarCabecalhoPadrao(report::Layout& layout);
// The header's "Data: ", "Hora: " and "Página: " read "Data..: ", "Hora..: "
// and "Página..: ".
void PontuarRotulosCabecalho(report::Layout& layout);
// A rule and the company address line; the screen stamp goes at its right end.
void MontarRodapePadrao(report::Layout& layout, bool comEndereco = true);

// ---------------------------------------------------------------------------
// Filter fields.

// A date typed as dd/mm/yyyy; F4 opens a calendar.
class CampoDataRelatorio {
public:
    QLabel* rotulo = nullptr;
    QLineEdit* edit = nullptr;
    // Warning when the text is not a date; empty: "<label> não Informada ou Inválida. Verifique...".
    QString mensagemInvalida;

    QString texto() const;
    void definir(const QDate& data);
    // The date, or nothing when the text is not a valid date.
    std::optional<QDate> data() const;
    // The date; a warning, the focus on the field and a silent abort otherwise.
    QDate dataValida() const;
};

struct PeriodoRelatorio {
    CampoDataRelatorio* inicial = nullptr;
    CampoDataRelatorio* final = nullptr;
    // Relabels both dates ("Vencto Inicial", "Vencto Final").
    void rotular(const QString& rotuloInicial, const QString& rotuloFinal) const;
    // The first and the last day of the station's current month.
    void mesAtual() const;
};

// A code with its lookup button and the name beside it.
//
// Leaving the code (the user moving the focus elsewhere, not a lookup, a
// registration screen or a message taking it for a while) runs the field's
// one leave rule, on every screen that has such a field (sairDoCampo): a
// blank code means every code, a code its registry has shows its name, and
// one it lacks is refused where it was typed, with the typing kept. The
// lookup (button, F4) and the registration screen (F3) open over a refused
// typing as over any other; a field hidden or disabled on the way (its filter
// box unticked) is left without the rule.
class CampoCodigoRelatorio : public QObject {
    Q_OBJECT
public:
    CampoCodigoRelatorio(const CadastroCodigo& cadastro, QObject* pai);

    CadastroCodigo cadastro;
    QLabel* rotulo = nullptr;
    QLineEdit* edit = nullptr;
    QToolButton* botao = nullptr;
    QLabel* rotuloNome = nullptr;
    QLineEdit* nome = nullptr;
    // Not empty for the company field: a code that does not exist becomes 0
    // with this text ("TODAS AS EMPRESAS..."), every company.
    QString textoTodos;

    // The label, the code ("edt" + nomeCampo), its button, the name beside it
    // ("edt" + nomeDescricao) and its label, on the screen, not yet laid out;
    // the code follows the leave rule.
    void criarControles(QWidget* tela, const QString& nomeCampo, const QString& nomeDescricao,
                        const QString& textoRotulo, const QString& rotuloDescricao);
    // The leave rule on a code edit the screen made itself (criarControles
    // does it for its own). Once.
    void seguirRegraSaida();
    // The leave rule: a blank code (or 0) empties the name (the company field
    // with textoTodos: "0" and that text); a code the registry has (within
    // the parent chosen now, or of the company the report reads) shows it
    // with its name; the company field with textoTodos turns a code without a
    // company into "0", every company; any other code is refused
    // (RecusarCodigoDigitado): the message naming the field by its label and
    // the code, with F3's hint where F3 in the field (ui::markRegistrationKey)
    // opens the registry's screen, the name
    // emptied, the code as typed and the focus back in it. False when refused.
    bool sairDoCampo();
    // The code as the query takes it: "0" followed by the text (an end of a
    // range that stands for every company's lowest or highest code: that end).
    int valor() const;
    // The code as typed, whatever an end of a range stands for.
    int valorDigitado() const;
    // A text code (cadastro.codigoTexto) typed through an edit mask
    // ("##.##.##.###;1;_"; empty: free text up to `tamanho` characters).
    void usarCodigoTexto(const QString& mascara, int tamanho);
    // The code as stored: for a masked text code every position, unfilled
    // ones as blanks ("01.  .  .   "); otherwise the text typed, trimmed (an
    // end of a range that stands for every company's: that end).
    QString texto() const;
    QString textoDigitado() const;
    // The company the report reads now: EmpresaAtual, another one, or 0 for
    // every company; unset: the current one. A code the current company
    // lacks is then taken, and named, from the company read.
    std::function<int()> empresaLida;
    // An end of a code range filled with the current company's lowest or
    // highest code. While it stays there and the report reads another company,
    // it stands for that company's lowest or highest code too: the query
    // takes `extremo` (every code from or up to it) in its place.
    void definirExtremoFaixa(const QString& codigo, const QString& nome, const QString& extremo);
    // Shows a text code with its name; a code that does not exist empties both.
    void buscarTexto(const QString& codigo);
    // Reads the typed code again, as buscar or buscarTexto do.
    void buscarDigitado();
    // A check before printing that reads the typed code again in the choices
    // made since it was left (its parent, the company the report reads): the
    // leave rule once more (sairDoCampo). A code no longer found there is
    // refused as on leaving, the typing kept and the focus back in it, and
    // the check stops there (a silent abort); a blank field is left as it is,
    // for the check of an empty one that follows.
    void conferirDigitado();
    void definir(const QString& codigo, const QString& nome);
    void limpar();
    // Reads the code from the registry and shows it with its name; a code
    // that does not exist empties both (or gives 0 and textoTodos).
    void buscar(int codigo);
    // The code names a row of its registry (within the parent chosen now,
    // for codes numbered within one). soNoPai: a code numbered within a
    // parent passes only under a parent chosen (no parent, no code).
    bool existe(bool soNoPai = false) const;
    // The lookup screen of the registry (button, F4).
    void pesquisar();
    // The registration screen of the registry (F3).
    void abrirCadastro();

    // Codes numbered within a parent (subgroups, subfamilies): the parent's
    // column and its code now. Names are read within that parent and the
    // lookup lists its rows; with no parent (0) the lookup of every row
    // (classeConsultaTodos) answers the parent too, handed to aoEscolherPai.
    QString colunaPai;
    std::function<int()> pai;
    QString classeConsultaTodos;
    std::function<void(int)> aoEscolherPai;
    // Checked before the lookup opens; false: no lookup (it has told why).
    std::function<bool()> antesDePesquisar;
    // The text a lookup by name starts from; unset: the name beside the code.
    std::function<QString()> textoPesquisa;
    // ModoPesquisa handed to the lookup; empty: "s" for a text code searched
    // by code, "n" otherwise.
    QString modoPesquisa;
    // The rows the lookup offers (supplier-advance accounts only), handed to
    // each lookup of this field and cleared when it closes.
    FiltroPesquisaEstruturado filtroPesquisa;

    // The transaction of the screen, for the name look-ups.
    db::Transaction* transacao = nullptr;
    QString tituloTela;

    // A field of the company registry: its lookup lists only the companies
    // where the logged person may open the screen (formularioTela), and the
    // print is refused for a company where he may not.
    bool campoEmpresa() const;
    QString formularioTela;
    // The filter box that shows the field (filtroDaCaixa): unchecked, the
    // report reads every company, or the current one with semCaixaEmpresaAtual.
    QPointer<QCheckBox> caixaFiltro;
    bool semCaixaEmpresaAtual = false;

signals:
    void alterado();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    bool estendido() const;
    int empresaFora() const;
    // The row a code names as the field reads it (within the parent chosen
    // now; of the company the report reads when the current one lacks it,
    // without a name when that is every company): its code and name.
    std::optional<LinhaCadastro> lerCodigo(int codigo) const;
    std::optional<QString> lerTexto(const QString& codigo) const;
    // Runs a reading in the screen's transaction, or in one of its own while
    // the screen gives none.
    template <typename Leitura>
    auto lerNaTransacao(Leitura&& leitura) const;
    QString mascara_;
    int tamanho_ = 0;
    QString padraoFaixa_;
    QString extremoFaixa_;
};

struct FaixaCodigosRelatorio {
    CampoCodigoRelatorio* inicial = nullptr;
    CampoCodigoRelatorio* final = nullptr;
    // The registry's lowest and highest code of the current company (both
    // ends empty when it has none); left there, each end stands for every
    // company's lowest or highest code on a report that reads others.
    void padraoDoCadastro(db::Transaction& tr) const;
};

// A radio group: the chosen item's index.
struct GrupoOpcoesRelatorio {
    QGroupBox* grupo = nullptr;
    QList<QRadioButton*> opcoes;
    int indice() const;
    void escolher(int indice) const;
};

// ---------------------------------------------------------------------------

struct LayoutRelatorio {
    QString nome;                     // "qr_windows", "qr_dos", "rl"
    report::Report relatorio;
    bool texto = false;               // text-printer layout
    bool papelDoDialogo = true;       // the paper follows the destination dialog
    bool imprimeAposConfigurar = true; // destination 3 prints after the printer set-up
    bool dialogoAoImprimir = false;    // destination 2 asks the printer dialog first (cancel: nothing)
    bool configurarComoImpressora = false; // destination 3 prints as 2 does, with no set-up
    // Where the layout reads its rows: empty for the screen's rows (query1,
    // or tbtemp after imprimirDeTbtemp), "query1", "tbtemp", or the name of a
    // work table of adicionarTabelaTrabalho. One screen may print open titles
    // from its work table and payments straight from its query.
    QString fonte;
    FonteRegistros registros;
};

// A group of a report screen's layout keyed on a register's code, which
// across companies holds one party's rows (FonteRegistros::agruparPorParte).
report::Group& AgruparPorParte(LayoutRelatorio& layout, const QString& nome, const GrupoParte& parte);

// A group whose key fields the screen chooses when it prints (the day of the
// date kind the user filtered by): `campos` is asked once per report run and
// the key then reads those columns of each row, a date and time by its day.
report::Group& AdicionarGrupoEmExecucao(report::Layout& layout, const QString& nome,
                                        std::function<QStringList()> campos);

// The rows of a work table gathered first, put in order once and loaded at
// once: appending to a table whose index is active sorts it again at every
// row. The table must be open with its fields; after carregar() it browses
// the rows in the order given, with no index of its own.
class LinhasTabelaTrabalho {
public:
    explicit LinhasTabelaTrabalho(db::MemoryTable& tabela);
    // Values in the table's field order.
    void adicionar(QVariantList valores);
    std::vector<QVariantList>& linhas() { return linhas_; }
    // Stable sort on the named fields (a descending one written "-NOME"):
    // empty values first, numbers and dates by value, texts as stored.
    void ordenar(const QStringList& campos);
    // Appends every row to the table, in the vector's order, and empties the vector.
    void carregar();

private:
    db::MemoryTable& tabela_;
    std::vector<QVariantList> linhas_;
};
// The order of two values as LinhasTabelaTrabalho sorts them.
int CompararValoresTabela(const QVariant& a, const QVariant& b);

enum class AposSaida {
    Nada,
    FecharVisualizacoes,  // closes every report preview
    FecharTela,           // closes the report screen
};

// The destination dialog as a report offers it: text printing only when the
// report has a text layout, e-mail only when it can be sent. Returns
// DestinoImpressao.
int PerguntarDestinoRelatorio(bool texto, bool email, QWidget* pai);
// Outputs a report to a destination of the destination dialog: 1 a preview
// (waited for), 2 the printer, 3 the printer after its set-up (only when
// imprimeAposConfigurar). False when nothing was output: 0, 4, 3 without
// imprimeAposConfigurar, a cancelled printer set-up, or a printer error (told).
// With dialogoAoImprimir, 2 also shows the printer dialog first.
bool SaidaRelatorio(report::Report& relatorio, int destino, QWidget* pai, bool imprimeAposConfigurar = true,
                    bool dialogoAoImprimir = false);

// Sends a report by e-mail: subject, body, recipients, attachments. By
// default the user's mail program; tests put their own in its place.
using EnvioEmailRelatorio =
    std::function<void(const QString&, const QString&, const QStringList&, const QStringList&)>;
void DefinirEnvioEmailRelatorio(EnvioEmailRelatorio envio);
void EnviarEmailRelatorio(const QString& assunto, const QString& corpo, const QStringList& destinatarios,
                          const QStringList& anexos);
// A path for an attachment of one message: the file name as given, in a
// folder of its own under the program's "Temp" folder, so that two messages
// never share a file.
QString CaminhoAnexoUnico(const QString& nomeArquivo);
// The report saved as a PDF named arquivo at CaminhoAnexoUnico: its path;
// a file that cannot be written is told ("... O documento não foi
// enviado.") and the path is empty.
QString GravarPdfAnexo(report::Report& relatorio, const QString& arquivo);
// A printed document by e-mail: the report saved as a PDF named arquivo at
// CaminhoAnexoUnico, then one message with subject and body per group of
// envios. A file that cannot be written is told ("... O documento não foi
// enviado.") and nothing is mailed; false then.
bool EnviarPdfDocumento(report::Report& relatorio, const QString& arquivo, const QString& assunto, const QString& corpo,
                        const QList<QStringList>& envios);

// What the preview's "Enviar" does: the document saved as a PDF named
// arquivo at CaminhoAnexoUnico, handed to the mail program with the subject
// and body and no recipient, for the user to address.
std::function<void(const report::Document&)> EnvioDaVisualizacao(const QString& arquivo,
                                                                 std::function<QString()> assunto,
                                                                 std::function<QString()> corpo = {});

// One recipient of a report sent in parts (a representative and his rows).
struct DestinatarioRelatorio {
    QVariant chave;   // what selects the recipient's rows
    QString nome;
    QString email;
};

// The recipients of a report sent per party (a representative and his
// rows): one per party the rows name (PartesEmpresas), named and addressed
// from the party's own company, in the order of the codes (no code first),
// then of the companies. A recipient's key is the party's key.
class DestinatariosPorParte {
public:
    DestinatariosPorParte(db::Transaction& transacao, const RegistroParte& registro);
    void anotar(int empresa, const QVariant& codigo, const QString& nome, const QString& email);
    QList<DestinatarioRelatorio> lista();
    // The key of the party a company's code belongs to (DestinatarioRelatorio::chave).
    QVariantList chave(int empresa, const QVariant& codigo) { return partes_->chave(empresa, codigo); }
    // EnvioPorDestinatario::selecionar over the rows of `tabela`: its
    // columns campoEmpresa and campoCodigo name each row's party.
    std::function<void(const DestinatarioRelatorio*)> seletor(db::MemoryTable& tabela, const QString& campoEmpresa,
                                                              const QString& campoCodigo);

private:
    std::shared_ptr<PartesEmpresas> partes_;
    struct Anotado {
        int empresa;
        QVariant codigo;
        QString nome, email;
    };
    std::vector<Anotado> anotados_;
};

struct EnvioPorDestinatario {
    QString arquivo;  // the PDF's name, in a folder of its own per message
    QString assunto;
    QString corpo;
    // Leaves visible only the rows of the recipient; nullptr: every row again.
    std::function<void(const DestinatarioRelatorio*)> selecionar;
    // A recipient without an address: warned, his message composed without one.
    std::function<void(const DestinatarioRelatorio&)> semEmail;
};

// One message per recipient, in the order given, each with a PDF of the
// layout over the recipient's rows only, to the address in lower case. Every
// row is visible again afterwards, however the run ends. A failure stops the
// run with a message naming the recipient it failed on and those who got
// nothing; returns how many messages went out.
int EnviarRelatorioPorDestinatario(report::Report& relatorio, const QList<DestinatarioRelatorio>& destinatarios,
                                   const EnvioPorDestinatario& envio);

class TRelatorioBase : public QDialog {
    Q_OBJECT
public:
    TRelatorioBase(const QString& nomeFormulario, const QString& titulo, QWidget* pai = nullptr);
    ~TRelatorioBase() override;

    // Composes the title, rebuilds and opens query1, loads the work tables;
    // false (after the warning) when there is nothing to print.
    bool PrepararRelatorio();
    // "&Imprimir": prepares, asks the destination and outputs.
    void Imprimir();
    // "&Limpar": the defaults again.
    void Limpar();

    // The SQL and parameters the filters give now, without running them.
    SqlRelatorio ConsultaAtual();

    LayoutRelatorio* layoutRelatorio(const QString& nome);
    // The layout the last destination answer chooses.
    LayoutRelatorio* LayoutEscolhido();

    QPushButton* btnImprimir = nullptr;
    QPushButton* btnlimpar = nullptr;
    QPushButton* btnSair = nullptr;
    std::unique_ptr<db::Transaction> trgeral;
    std::unique_ptr<db::Query> query1;
    std::unique_ptr<db::MemoryTable> tbtemp;

protected:
    // --- what a report declares ---
    virtual QString montarTitulo() = 0;
    virtual void montarConsulta(SqlRelatorio& sql) = 0;
    // Checks beyond the date fields; stop with MensagemAtencao(texto, true).
    virtual void validarFiltros() {}
    // After query1 opened: fills the work tables of a two-pass report.
    // True when there is something to print (default: query1 has rows).
    virtual bool carregarDados();
    // Before the destination dialog (column captions and the like).
    virtual void antesDoDestino() {}
    // The layout for the destination answer: the text layout when text
    // printing was chosen and the screen has one, else the first graphic one.
    virtual LayoutRelatorio* escolherLayout();
    // The layouts one destination answer outputs, one after the other (a
    // preview waited for before the next; the printer set-up asked for each).
    // By default the sequence of imprimirEmSequencia, else escolherLayout's.
    virtual QList<LayoutRelatorio*> escolherLayouts();
    void imprimirEmSequencia(const QStringList& nomes);
    // Destination 4: saves the layout as PDF and hands it to the e-mail.
    virtual void enviarPorEmail(LayoutRelatorio& layout);
    // After the defaults were restored.
    virtual void aposPadroes() {}
    // What "&Imprimir" runs before the destination dialog; false when there
    // is nothing to print. By default PrepararRelatorio.
    virtual bool prepararParaImprimir();
    // The visible date fields, then validarFiltros; with
    // definirVerificacaoNaOrdemDaTela, each date is checked in its place on
    // the screen instead (before a code check of a field below it). Last, the
    // companies the company fields read: each needs the logged person's right
    // to the screen, all of them for every company ("TODAS AS EMPRESAS").
    void validarCampos();
    void verificarEmpresasPermitidas();
    // The company the report reads now, by its company field: EmpresaAtual,
    // another one, or 0 for every company (a report that chooses otherwise
    // says so here). Its code fields follow it (CampoCodigoRelatorio::empresaLida).
    virtual int empresaLida() const;
public:
    // While the filters are checked: checks the date fields above `campo`
    // not checked yet (every one when nullptr).
    void validarDatasAntesDe(QWidget* campo);
protected:
    // The rows the layouts print from now on.
    void usarFonteImpressao(db::RecordSet* registros);
    // Puts these controls (the grouping and order boxes with their headings)
    // in a column to the right of the filters, so that the screen keeps within
    // the display however many filters are ticked. Call after concluirMontagem.
    void colunaDireita(const QList<QWidget*>& controles);

    // --- filters, in tab order ---
    PeriodoRelatorio adicionarPeriodo(const QString& rotuloInicial = QStringLiteral("Data Inicial"),
                                      const QString& rotuloFinal = QStringLiteral("Data Final"),
                                      const QString& nomeInicial = QStringLiteral("edtdata_inicial"),
                                      const QString& nomeFinal = QStringLiteral("edtdata_final"));
    // The period most maps declare, with their own warnings ("Data Inicial não Informada ou
    // Inválido. Verifique...", or "... não Informado ..."), kept even when the dates are relabelled.
    PeriodoRelatorio adicionarPeriodoDosMapas(const QString& informada = QStringLiteral("Informada"));
    // A single date; today by default.
    CampoDataRelatorio* adicionarData(const QString& nome, const QString& rotulo);
    // The company field: current company by default, 0 = all companies.
    CampoCodigoRelatorio* adicionarEmpresa(const QString& textoTodos);
    // One code field ("edt" + nome, "edt" + nomeDescricao); empty by default.
    CampoCodigoRelatorio* adicionarCodigo(const QString& nome, const QString& nomeDescricao,
                                          const CadastroCodigo& cadastro, const QString& rotulo,
                                          const QString& rotuloDescricao = QString());
    // A code range: "edt<nome>_inicial"/"_final"; lowest and highest code by default.
    FaixaCodigosRelatorio adicionarFaixaCodigos(const QString& nome, const QString& nomeDescricao,
                                               const CadastroCodigo& cadastro, const QStringList& rotulos,
                                               const QStringList& rotulosDescricao = {});
    // The client range "edtcliente_inicial"/"_final" and the sales representative range
    // ("edt<nome>_inicial"/"_final"), captioned "Razão Social / Nome do Cliente/Representante ...".
    FaixaCodigosRelatorio adicionarFaixaClientes();
    FaixaCodigosRelatorio adicionarFaixaRepresentantes(const QString& nome, const QString& nomeDescricao);
    // A text code ("edt" + nome), with its mask; empty by default.
    CampoCodigoRelatorio* adicionarCodigoTexto(const QString& nome, const QString& nomeDescricao,
                                               const CadastroCodigo& cadastro, const QString& mascara, int tamanho,
                                               const QString& rotulo, const QString& rotuloDescricao = QString());
    // A range of text codes; by default the lowest and highest code between
    // the texts `de` and `ate`.
    FaixaCodigosRelatorio adicionarFaixaCodigosTexto(const QString& nome, const QString& nomeDescricao,
                                                     const CadastroCodigo& cadastro, const QString& mascara,
                                                     int tamanho, const QStringList& rotulos,
                                                     const QStringList& rotulosDescricao, const QString& de,
                                                     const QString& ate);
    QComboBox* adicionarCombo(const QString& nome, const QString& rotulo, const QStringList& itens, int padrao);
    // The combo relabels the period: one pair of labels per item.
    void rotularPeriodoPeloCombo(QComboBox* combo, const PeriodoRelatorio& periodo,
                                 const QList<QPair<QString, QString>>& rotulos);
    // Without a default the box keeps its state when "Limpar" runs (unticked when created).
    QCheckBox* adicionarCaixa(const QString& nome, const QString& texto, std::optional<bool> padrao);
    // Ticking one box clears the others; with desabilitar it also disables
    // them until it is cleared again.
    void excluirMutuamente(const QList<QCheckBox*>& caixas, bool desabilitar);
    // The same, with always one ticked: unticking the only ticked box ticks `padrao`.
    void excluirMutuamenteSempreUma(const QList<QCheckBox*>& caixas, QCheckBox* padrao);
    // A filter's fields show only while its box is ticked; ticking runs
    // aoMarcar (its defaults) and focuses the first of them.
    void filtroDaCaixa(QCheckBox* caixa, QList<QWidget*> campos, std::function<void()> aoMarcar = {});
    GrupoOpcoesRelatorio adicionarOpcoes(const QString& nome, const QString& titulo, const QStringList& itens,
                                         int padrao);
    // A heading over the filters that follow (" Opções de Filtro ", " Listar:  "),
    // so that boxes of the same caption in two groups read apart.
    QLabel* adicionarSecao(const QString& nome, const QString& titulo);
    // Free text, empty by default.
    QLineEdit* adicionarTexto(const QString& nome, const QString& rotulo, int tamanhoMaximo = 0);
    // A default of the screen's own, run with the others.
    void adicionarPadrao(std::function<void()> padrao);

    // --- layouts and options ---
    LayoutRelatorio& adicionarLayout(const QString& nome, bool texto = false);
    // A group of the layout keyed on a register's code, which across
    // companies holds one party's rows (AgruparPorParte).
    report::Group& agruparPorParte(LayoutRelatorio& layout, const QString& nome, const GrupoParte& parte);
    // Layouts read the work table instead of query1.
    void imprimirDeTbtemp(bool sim) { deTbtemp_ = sim; }
    // A further in-memory work table of the screen, named for the layouts'
    // `fonte`; it lives as long as the screen.
    db::MemoryTable* adicionarTabelaTrabalho(const QString& nome);
    db::MemoryTable* tabelaTrabalho(const QString& nome) const;
    void definirTextoNoDestino(bool habilitado) { textoNoDestino_ = habilitado; }
    void definirEmailNoDestino(bool habilitado) { emailNoDestino_ = habilitado; }
    void definirAposSaida(AposSaida politica) { aposSaida_ = politica; }
    // The filter screens' layouts: "Impressora" asks the printer dialog first
    // (a cancel prints nothing), and the graphic page headers read "Data..:",
    // "Hora..:" and "Página..:".
    void definirLayoutsDeFiltro(bool sim) { layoutsDeFiltro_ = sim; }
    // The checks before printing in the order of the fields on the screen: a
    // code check (ExigirCodigo) of a field above a date comes before the date.
    void definirVerificacaoNaOrdemDaTela(bool sim) { verificarNaOrdemDaTela_ = sim; }
    // The empty result told in a plain box (the application's title, no
    // warning caption) instead of MensagemAtencao.
    void definirSemDadosEmCaixaSimples(bool sim) { semDadosEmCaixaSimples_ = sim; }
    // The empty-result message, in the box the screen declared.
    void avisarSemDados();
    // Defaults when the screen is created (show then only checks access and
    // focuses), instead of at every show; "&Limpar" then runs no access check.
    void definirPadroesNaCriacao(bool sim) { padroesNaCriacao_ = sim; }
    // The check-box screens' buttons: "Filtrar" (btnfiltrar) runs the report
    // and has no F10, "Limpar" keeps F5 only when asked, "Sair".
    void usarBotaoFiltrar(bool comF5 = true);

    // Lays the controls out and, with padroesNaCriacao, fills the defaults.
    // Call at the end of the report's constructor.
    void concluirMontagem();
    // A button of the report's own ("Gerar arquivo CSV") in the row of
    // buttons, after "&Sair" and next in the tab order; before or after
    // concluirMontagem. Its click (or mnemonic) runs `acao` as "&Imprimir"
    // runs the report: the filter being typed in left first, a code its rule
    // refuses stopping it there.
    void adicionarBotao(QPushButton* botao, std::function<void()> acao);
    // Restores every default and focuses the first filter; for "&Limpar"
    // (limpar) the controls of manterNoLimpar keep their state.
    void restaurarPadroes(bool limpar = false);
    // Controls whose state "&Limpar" leaves as it is (their default is set
    // when the screen shows): boxes, combos, edits, radio groups.
    void manterNoLimpar(const QList<QWidget*>& controles);
    // Runs an action of the screen: a silent abort ends it quietly, other
    // errors are reported.
    void executarAcao(const std::function<void()>& acao);
    // Runs the action of `botao` (its click, its mnemonic or its key) as
    // "&Imprimir" runs the report: the filter being typed in is left first, as
    // a click on `botao` leaves it, and a code its rule refuses stops the
    // action there, the typing kept.
    void executarPeloBotao(QPushButton* botao, const std::function<void()>& acao);
    QWidget* primeiroFiltro() const { return primeiroFiltro_; }
    // The field focused once the defaults are set, in place of the first filter.
    void definirFocoInicial(QWidget* campo) { focoInicial_ = campo; }
    ui::KeyFilter* teclas() const { return teclas_; }

    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void saida(LayoutRelatorio& layout);
    void linhaFiltro(QLabel* rotulo, QWidget* campo, QWidget* extra = nullptr, QWidget* descricao = nullptr);
    void registrarCampo(QWidget* campo);
    CampoCodigoRelatorio* novoCampoCodigo(const QString& nome, const QString& nomeDescricao,
                                          const CadastroCodigo& cadastro, const QString& rotulo,
                                          const QString& rotuloDescricao);

    QGridLayout* grade_ = nullptr;
    QHBoxLayout* linhaBotoes_ = nullptr;
    std::vector<QPushButton*> botoesExtras_;
    int linha_ = 0;
    QWidget* primeiroFiltro_ = nullptr;
    QWidget* focoInicial_ = nullptr;
    void focarPrimeiroCampo();
    ui::KeyFilter* teclas_ = nullptr;
    std::vector<std::function<void()>> padroes_;
    std::deque<LayoutRelatorio> layouts_;
    std::deque<CampoDataRelatorio> datas_;
    // Points every layout at its rows: its own `fonte`, or `padrao`.
    void ligarFontes(db::RecordSet* padrao);
    std::map<QString, std::unique_ptr<db::MemoryTable>> tabelasTrabalho_;
    LayoutRelatorio* escolhido_ = nullptr;
    QStringList sequencia_;
    bool deTbtemp_ = false;
    bool textoNoDestino_ = true;
    bool emailNoDestino_ = false;
    bool padroesNaCriacao_ = false;
    bool carimbado_ = false;
    bool fecharAposSaida_ = false;
    bool semDadosEmCaixaSimples_ = false;
    bool layoutsDeFiltro_ = false;
    bool verificarNaOrdemDaTela_ = false;
    std::vector<QWidget*> ordemCampos_;
    QList<QWidget*> mantidosNoLimpar_;
    std::vector<CampoDataRelatorio*> datasPendentes_;
    AposSaida aposSaida_ = AposSaida::Nada;
};
