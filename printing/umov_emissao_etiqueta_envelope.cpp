/*
 * Gathers the recipients of envelope labels (customers, employees, suppliers, carriers, sales
 * representatives) in an editable grid and prints them in the chosen label layout. The five kinds
 * are read through one function and become the same record, so the grid and the printing code
 * never need to know the kind. On the screen a range or a single code is read into grid rows, the
 * user edits them, and printing rebuilds the records from the cell texts, not from the database.
 * The checked radio button decides the kind for every read, and the flag preenchendo_ separates
 * writes made by the code from typing. A second entry point prints one registered party without
 * the screen.
 */
#include "printing/umov_emissao_etiqueta_envelope.h"
#include "platform/ui/screen.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/relatorio_base.h"
#include "frames/uprogresso.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/report/report.h"
#include "printing/campos_etiqueta.h"
#include "printing/folhas_etiqueta.h"
#include "printing/saida_etiquetas.h"
#include "services/funcoes_negocio.h"
#include "services/globais.h"
#include "services/impressao_texto.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>

namespace {

// What differs between the kinds on the screen: captions, the classes opened for search and
// registration, and the two index names given to the search. The texts are raw UTF-8, so captions
// with accents must go through fromUtf8, while the plain ASCII class and index names are read with
// fromLatin1.
struct Parte {
    const char* nome;
    // In order: caption of the first code, of the first name, of the last code, of the last name.
    // rgfiltrarClick reads them by position.
    const char* rotulos[4];
    const char* consulta;
    const char* cadastro;
    const char* indiceNome;
    const char* indiceAlternativo;
};

// Indexed by the value of TipoParteEnvelope and by the position of the radio button, so the three
// orders must stay equal. A kind inserted in the middle would show one kind's captions and open
// another kind's screens.
const Parte Partes[5] = {
    {"Cliente",
     {"Cliente Inicial", "Razão Social / Nome do Cliente Inicial", "Cliente Final", "Razão Social / Nome do Cliente Final"},
     "Tfrmcons_cliente", "Tfrmcad_cliente", "IDXNOME_CLIENTE", "IDXFANTASIA_CLIENTE"},
    {"Funcionário",
     {"Func. Inicial", "Nome do Funcionário Inicial", "Func. Final", "Nome do Funcionário Final"},
     "Tfrmcons_funcionario", "Tfrmcad_funcionario", "IDXNOME_FUNCIONARIO", "IDXFANTASIA_FUNCIONARIO"},
    {"Fornecedor",
     {"Fornec. Inicial", "Razão Social / Nome do Fornecedor Inicial", "Fornec. Final",
      "Razão Social / Nome do Fornecedor Final"},
     "Tfrmcons_fornecedor", "Tfrmcad_fornecedor", "IDXNOME_FORNECEDOR", "IDXFANTASIA_FORNECEDOR"},
    {"Transportadora",
     {"Transp. Inicial", "Razão Social / Nome da Transportadora Inicial", "Transp. Final",
      "Razão Social / Nome da Transportadora Final"},
     "Tfrmcons_transportadora", "Tfrmcad_transportadora", "IDXNOME_TRANSPORTADORA", "IDXFANTASIA_TRANSPORTADORA"},
    {"Representante Venda",
     {"Repres. Inicial", "Razão Social / Nome do Representante Inicial", "Repres. Final",
      "Razão Social / Nome do Representante Final"},
     "Tfrmcons_representante_venda", "Tfrmcad_representante_venda", "IDXNOME_REPRESENTANTE_VENDA",
     "IDXFANTASIA_REPRES_VENDA"},
};

// Every kind through one query with the same label fields, range and single
// code alike. The SQL is the program's own; the bounds are bound.
QString sqlParte(TipoParteEnvelope tipo)
{
    // Each SELECT must return the same nine column names, because LerPartesEnvelope reads them all
    // by name; a kind lacking a contact or country supplies a typed NULL in its place. Each one
    // also orders by code, which rgfiltrarClick relies on to find the first and last party.
    switch (tipo) {
    case TipoParteEnvelope::Cliente:
        // COALESCE is needed because joining a NULL with || makes the whole address NULL: a
        // customer without a house number would lose the street too. "Rua A" and "10" give "Rua A,
        // 10".
        return QStringLiteral(
            "SELECT C.CADASTRO, C.NOME, TRIM(COALESCE(C.ENDERECO, '')) || ', ' || TRIM(COALESCE(C.NUMERO_ENDERECO, '')) "
            "ENDERECO, C.BAIRRO, C.CEP, C.CIDADE, C.ESTADO, C.CONTATO, P.NOME PAIS FROM CLIENTE C "
            "LEFT JOIN PAIS P ON P.CADASTRO = C.PAIS WHERE C.EMPRESA = :EMPRESA "
            "AND C.CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL ORDER BY C.CADASTRO");
    case TipoParteEnvelope::Funcionario:
        // The employee's city and state come from the postal code table. The LEFT JOIN keeps an
        // employee whose postal code is not registered there, only with those two left empty.
        return QStringLiteral(
            "SELECT F.CADASTRO, F.NOME, F.ENDERECO, F.BAIRRO, F.CEP, C.CIDADE, C.ESTADO, CAST(NULL AS VARCHAR(30)) "
            "CONTATO, CAST(NULL AS VARCHAR(50)) PAIS FROM FUNCIONARIO F LEFT JOIN CEP C ON C.CADASTRO = F.CEP "
            "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL "
            "ORDER BY F.CADASTRO");
    case TipoParteEnvelope::Fornecedor:
        // Here the supplier's CIDADE column holds a city code, so the name and state are taken
        // from the CIDADE table; a supplier without a matching city is still returned.
        return QStringLiteral(
            "SELECT F.CADASTRO, F.NOME, F.ENDERECO, F.BAIRRO, F.CEP, C.NOME CIDADE, C.ESTADO, F.CONTATO_VENDA CONTATO, "
            "CAST(NULL AS VARCHAR(50)) PAIS FROM FORNECEDOR F LEFT JOIN CIDADE C ON C.CADASTRO = F.CIDADE "
            "WHERE F.EMPRESA = :EMPRESA AND F.CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL "
            "ORDER BY F.CADASTRO");
    case TipoParteEnvelope::Transportadora:
        return QStringLiteral(
            "SELECT CADASTRO, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO, CONTATO, CAST(NULL AS VARCHAR(50)) PAIS "
            "FROM TRANSPORTADORA WHERE EMPRESA = :EMPRESA AND CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL "
            "ORDER BY CADASTRO");
    case TipoParteEnvelope::Representante:
        // The label takes the correspondence address of the representative, renamed to the common
        // column names.
        return QStringLiteral(
            "SELECT CADASTRO, NOME, TRIM(COALESCE(ENDERECO_CORRESPONDENCIA, '')) || ', ' || "
            "TRIM(COALESCE(NUMERO_CORRESPONDENCIA, '')) ENDERECO, BAIRRO_CORRESPONDENCIA BAIRRO, "
            "CEP_CORRESPONDENCIA CEP, CIDADE_CORRESPONDENCIA CIDADE, ESTADO_CORRESPONDENCIA ESTADO, CONTATO, "
            "CAST(NULL AS VARCHAR(50)) PAIS FROM REPRESENTANTE_VENDA WHERE EMPRESA = :EMPRESA "
            "AND CADASTRO BETWEEN :CADASTRO_INICIAL AND :CADASTRO_FINAL ORDER BY CADASTRO");
    }
    return {};
}

// Letters a to z in capitals; accented letters stay as typed.
QString maiusculasSimples(const QString& t)
{
    // Works on a copy and moves only the 26 unaccented letters, by the fixed distance of 32
    // between the cases: "a" (97) becomes "A" (65), and "José" becomes "JOSé".
    QString r = t;
    for (QChar& c : r)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return r;
}

// Turns a typed code into a number without ever throwing: blank gives 0, and anything that is not
// a plain number or exceeds an int gives -1. Callers that need a real code therefore test for
// greater than 0.
int codigoDoTexto(const QString& texto)
{
    bool ok = false;
    // The leading zero makes blank text valid ("" is read as "0") and leaves numbers unchanged
    // ("12" is read as "012", still 12). It also rejects signs, since "-5" becomes "0-5", which
    // does not convert and ends as -1. Reading as 64 bits first lets 2147483648 be recognised as
    // too large instead of wrapping.
    const qlonglong v = (QStringLiteral("0") + texto.trimmed()).toLongLong(&ok);
    return ok && v <= std::numeric_limits<int>::max() ? static_cast<int>(v) : -1;
}

// Compared with the chosen model's name as whole strings, capitals and spaces included. A name
// that matches none of these four is printed in the standard layout.
const QString ModeloTesquena = QStringLiteral("ETIQUETA CLIENTE TESQUENA");
const QString ModeloPodravik = QStringLiteral("ETIQUETA ENVELOPE PODRAVIK");
const QString ModeloBrunetor = QStringLiteral("ETIQUETA ENVELOPE BRUNETOR");
const QString ModeloBrunetorDuas = QStringLiteral("ETIQUETA ENVELOPE BRUNETOR 2 COLUNAS");

// The text templates: one output for the whole run, one label (or pair) per document.
// The progress window of the strip and text layouts while their labels are
// written.
struct ProgressoEtiquetas {
    // Opened by construction and closed by destruction, so every return or exception in the
    // enclosing scope takes the window down.
    ProgressoEtiquetas() { AbrirBarraProgresso(0, QStringLiteral("Imprimindo as Etiquetas. Aguarde..."), true); }
    ~ProgressoEtiquetas() { FecharBarraProgresso(); }
    // Not copyable, because the destruction of a copy would close the window while the original
    // still needs it.
    ProgressoEtiquetas(const ProgressoEtiquetas&) = delete;
    ProgressoEtiquetas& operator=(const ProgressoEtiquetas&) = delete;
};

// Writes the labels through one text template in a single run and answers whether the run was
// completed. The callback supplies the values in the order the template expects; its second
// argument is the right-hand label, or null. porDocumento must be at least 1, or the loop would
// not advance.
bool imprimirTexto(const std::vector<DadosEnvelope>& etiquetas, const QString& modelo, int porDocumento,
                   const std::function<QStringList(const DadosEnvelope&, const DadosEnvelope*)>& valores)
{
    const ProgressoEtiquetas progresso;
    ExecucaoImpressaoTexto execucao(modelo, PortaImpressora2);
    execucao.completarFolha = false;
    // A failure closes the progress window at once, without waiting for the guard above, which
    // only ends when this function returns.
    execucao.aoFalhar = [] { FecharBarraProgresso(); };
    if (!execucao.iniciar())
        return false;
    // Advances by whole documents. Three labels at two per document give i = 0 with labels 0 and
    // 1, then i = 2 with label 2 alone and a null right side.
    for (size_t i = 0; i < etiquetas.size(); i += static_cast<size_t>(porDocumento)) {
        const DadosEnvelope* direita = porDocumento == 2 && i + 1 < etiquetas.size() ? &etiquetas[i + 1] : nullptr;
        const QStringList v = valores(etiquetas[i], direita);
        if (!execucao.documento([&v] { DefinirValoresImpressao(v); }))
            return false;
    }
    return execucao.concluir();
}

QString cidadeEstado(const DadosEnvelope& e)
{
    return e.cidade + QStringLiteral(" - ") + e.estado;
}

} // namespace

// Reads the parties of one kind in the current company whose code lies between both bounds,
// inclusive and in ascending order. A single party is read by passing its code twice; bounds in
// reverse order match nothing and give an empty list. The caller must have made the transaction
// active.
std::vector<DadosEnvelope> LerPartesEnvelope(db::Transaction& tr, TipoParteEnvelope tipo, int inicial, int final)
{
    db::Query q(tr, sqlParte(tipo));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO_INICIAL", inicial);
    q.setInt("CADASTRO_FINAL", final);
    q.open();
    std::vector<DadosEnvelope> r;
    for (q.first(); !q.eof(); q.next()) {
        DadosEnvelope e;
        e.cadastro = q.field("CADASTRO").asInt();
        e.nome = q.field("NOME").asString();
        e.endereco = q.field("ENDERECO").asString();
        e.bairro = q.field("BAIRRO").asString();
        e.cep = q.field("CEP").asString();
        e.cidade = q.field("CIDADE").asString();
        e.estado = q.field("ESTADO").asString();
        e.contato = q.field("CONTATO").asString();
        e.pais = q.field("PAIS").asString();
        // Every party read starts as the addressee; the grid shows this text in its own column,
        // where it can be changed.
        e.tipo = QStringLiteral("Destinatário");
        r.push_back(e);
    }
    return r;
}

// Chooses the output by the model's name and answers whether something was printed. The optional
// grafico tells the caller that a graphic report went out, as opposed to strips or a text
// template.
bool ImprimirEtiquetasEnvelope(const std::vector<DadosEnvelope>& etiquetas, const QString& modelo, bool* grafico)
{
    // Cleared before anything else, so the caller reads false after every early return and after
    // the strip and text layouts.
    if (grafico)
        *grafico = false;
    if (etiquetas.empty())
        return false;
    if (modelo == ModeloTesquena) {
        // Held in an optional so that the handler can close the window before the message appears;
        // a plain local would stay open behind the message until the function returned.
        std::optional<ProgressoEtiquetas> progresso(std::in_place);
        try {
            EnviarTirasEtiqueta(TirasEnvelope(etiquetas), PortaEtiqueta, [](int) { AvancarBarraProgresso(0); });
        } catch (const std::exception& e) {
            progresso.reset();
            MensagemAtencao(QString::fromStdString(e.what()));
            return false;
        }
        // Printed, but grafico stays false, so the screen remains open after strips.
        return true;
    }
    const QString docs = PastaServidor + QStringLiteral("/docs/etiqueta_envelope.kvp");
    const QString cliente = PastaServidor + QStringLiteral("/docs_cliente/etiqueta_envelope.kvp");
    const QString duasColunas = PastaServidor + QStringLiteral("/docs_cliente/etiqueta_envelope_2_colunas.kvp");
    if (modelo == ModeloBrunetor)
        return imprimirTexto(etiquetas, cliente, 1, [](const DadosEnvelope& e, const DadosEnvelope*) {
            // Five values matched to the template by position; changing their order here would put
            // them in the wrong places on the label.
            return QStringList{e.nome, e.endereco, e.bairro, cidadeEstado(e), e.cep};
        });
    if (modelo == ModeloBrunetorDuas)
        return imprimirTexto(etiquetas, duasColunas, 2, [](const DadosEnvelope& e, const DadosEnvelope* d) {
            // Stands in for the missing right-hand label of an odd last one, so that its fields
            // are blank and the list still has ten values.
            const DadosEnvelope v;
            const DadosEnvelope& dir = d ? *d : v;
            // Left and right alternate line by line, as the two columns are written side by side.
            // City and state need their own test, because cidadeEstado on an empty label would
            // still print " - ".
            return QStringList{e.nome, dir.nome, e.endereco, dir.endereco, e.bairro, dir.bairro, cidadeEstado(e),
                               d ? cidadeEstado(dir) : QString(), e.cep, dir.cep};
        });
    if (modelo == ModeloPodravik) {
        // Graphic only: the text mode and the set-up choice print nothing.
        const int destino = PerguntarDestinoRelatorio(true, false, nullptr);
        if (ImpressaoDos != 1)
            return false;
        // The progress stands while the sheet is made and is gone before it shows.
        auto folha = [&etiquetas] {
            const ProgressoEtiquetas progresso;
            return MontarEnvelopePorPagina(etiquetas);
        }();
        const bool saiu = SaidaRelatorio(folha->relatorio, destino, nullptr, false);
        if (grafico)
            *grafico = saiu;
        return saiu;
    }
    const int destino = PerguntarDestinoRelatorio(true, false, nullptr);
    // A cancelled dialog prints nothing.
    if (destino == 0)
        return false;
    if (ImpressaoDos == 1) {
        // The lambda is called on the spot so that its progress window is gone when SaidaRelatorio
        // runs; the finished sheet is all that outlives it.
        auto folha = [&etiquetas] {
            const ProgressoEtiquetas progresso;
            return MontarEnvelopePadrao(etiquetas);
        }();
        folha->relatorio.setPaperCode(TipoPapel);
        const bool saiu = SaidaRelatorio(folha->relatorio, destino, nullptr);
        if (grafico)
            *grafico = saiu;
        return saiu;
    }
    // Reached with any other value of ImpressaoDos. The last line joins postal code, city and
    // state, for example "80000-000 - CURITIBA - PR".
    return imprimirTexto(etiquetas, docs, 1, [](const DadosEnvelope& e, const DadosEnvelope*) {
        return QStringList{e.nome, e.contato, e.endereco, e.bairro,
                           e.cep + QStringLiteral(" - ") + e.cidade + QStringLiteral(" - ") + e.estado};
    });
}

// Prints the label of one registered party for callers without the grid. It reads through the
// shared transaction of dm instead of a screen's own, and an unknown code ends silently before any
// question is asked.
void ImprimirEtiquetaEnvelope(TipoParteEnvelope tipo, int codigo)
{
    dm->trgeral->ensureActive();
    const std::vector<DadosEnvelope> etiquetas = LerPartesEnvelope(*dm->trgeral, tipo, codigo, codigo);
    if (etiquetas.empty())
        return;
    if (!Confirmar(QStringLiteral("Desejas Imprimir as ") + QString::number(etiquetas.size())
                   + QStringLiteral(" Etiquetas ?")))
        return;
    // ModeloEtiqueta is read only after this choice was accepted; a refused choice prints nothing.
    if (!SelecionarModeloEtiqueta())
        return;
    ImprimirEtiquetasEnvelope(etiquetas, ModeloEtiqueta);
}

Tfrmmov_emissao_etiqueta_envelope::Tfrmmov_emissao_etiqueta_envelope(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_emissao_etiqueta_envelope"), parent)
{
    QVBoxLayout* raiz = IniciarTelaEtiqueta(*this, QStringLiteral("Emissão de Etiquetas de Envelope..."), trgeral_,
                                            db::readCommittedNoWait());
    auto* grupo = new QGroupBox(QStringLiteral(" Filtrar por  "), this);
    auto* linhaGrupo = new QHBoxLayout(grupo);
    auto* botoesGrupo = new QButtonGroup(this);
    for (int i = 0; i < 5; ++i) {
        rgfiltrar[i] = new QRadioButton(QString::fromUtf8(Partes[i].nome), grupo);
        botoesGrupo->addButton(rgfiltrar[i], i);
        linhaGrupo->addWidget(rgfiltrar[i]);
        connect(rgfiltrar[i], &QRadioButton::clicked, this, &Tfrmmov_emissao_etiqueta_envelope::rgfiltrarClick);
    }
    raiz->addWidget(grupo);

    auto* faixa = new QGridLayout;
    lbinicial = new QLabel(this);
    lbnome_inicial = new QLabel(this);
    lbfinal = new QLabel(this);
    lbnome_final = new QLabel(this);
    edtcadastro_inicial = new QLineEdit(this);
    edtcadastro_final = new QLineEdit(this);
    edtnome_inicial = CampoSomenteLeitura(this);
    edtnome_final = CampoSomenteLeitura(this);
    int linhaFaixa = 0;
    // Builds the first and last code with the same steps. Each pass takes two grid rows, captions
    // above and fields below, so the first party uses rows 0 and 1 and the last one rows 2 and 3.
    for (auto [rotulo, rotuloNome, codigo, nome] :
         {std::tuple{lbinicial, lbnome_inicial, edtcadastro_inicial, edtnome_inicial},
          std::tuple{lbfinal, lbnome_final, edtcadastro_final, edtnome_final}}) {
        codigo->setAlignment(Qt::AlignRight);
        codigo->setMaximumWidth(110);
        faixa->addWidget(rotulo, linhaFaixa, 0);
        faixa->addWidget(rotuloNome, linhaFaixa, 2);
        faixa->addWidget(codigo, linhaFaixa + 1, 0);
        // Plain pointer copies for the lambdas to capture, which remain valid after the loop
        // because the screen owns the fields.
        QLineEdit* c = codigo;
        QLineEdit* n = nome;
        faixa->addWidget(BotaoPesquisaEtiqueta(*this, codigo, [this, c, n] { pesquisar(c, n); }), linhaFaixa + 1, 1);
        faixa->addWidget(nome, linhaFaixa + 1, 2);
        connect(codigo, &QLineEdit::editingFinished, this, [this, c, n] { saiuCodigo(c, n); });
        linhaFaixa += 2;
    }
    // F3 on either code opens the registration screen of the kind.
    for (QLineEdit* c : {edtcadastro_inicial, edtcadastro_final})
        keys().addAction({Qt::Key_F3, Qt::NoModifier, [this] {
                              AbrirFormulario(QString::fromLatin1(Partes[static_cast<int>(tipo())].cadastro), nullptr, true);
                              TituloTelaAtiva = windowTitle();
                          }, false, c});
    raiz->addLayout(faixa);

    RxDBGrid1 = new QTableWidget(0, 10, this);
    RxDBGrid1->setObjectName(QStringLiteral("RxDBGrid1"));
    RxDBGrid1->setHorizontalHeaderLabels({QStringLiteral("Cadastro"), QStringLiteral("Nome"), QStringLiteral("Endereço"),
                                          QStringLiteral("Bairro"), QStringLiteral("Cep"), QStringLiteral("Cidade"),
                                          QStringLiteral("Estado"), QStringLiteral("A/C"), QStringLiteral("Dest/Emit."),
                                          QStringLiteral("Nome Pais")});
    for (auto [c, w] : {std::pair{ColCadastro, 70}, {ColNome, 220}, {ColEndereco, 200}, {ColBairro, 120},
                        {ColCep, 90}, {ColCidade, 130}, {ColEstado, 50}, {ColContato, 110}, {ColTipo, 100},
                        {ColPais, 110}})
        RxDBGrid1->setColumnWidth(c, w);
    // Brings the grid's key presses to eventFilter, which handles F3, F4, Delete and Down before
    // the table does.
    RxDBGrid1->installEventFilter(this);
    raiz->addWidget(RxDBGrid1, 1);
    // Reacts to typing only. Rows written by code are skipped through preenchendo_, and a row
    // still lacking its cells is skipped by the two item tests. A changed code reloads the row;
    // text from name to state is put in capitals, while contact, addressee and country stay as
    // typed.
    connect(RxDBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (preenchendo_ || !RxDBGrid1->item(r, ColNome) || !RxDBGrid1->item(r, ColPais))
            return;
        if (c == ColCadastro) {
            digitouCodigoLinha(r);
            return;
        }
        QTableWidgetItem* item = RxDBGrid1->item(r, c);
        if (c >= ColNome && c <= ColEstado && item) {
            const QString m = maiusculasSimples(item->text());
            if (m != item->text()) {
                // Writing the cell raises cellChanged again; the flag stops that nested call.
                preenchendo_ = true;
                item->setText(m);
                preenchendo_ = false;
            }
        }
    });

    const auto botoes = BotoesTelaEtiqueta(this, raiz, {{QStringLiteral("&Incluir"), QStringLiteral("btnfiltrar")},
                                                        {QStringLiteral("&Imprimir"), QStringLiteral("btnimprimir")},
                                                        {QStringLiteral("&Limpar"), QStringLiteral("btnlimpar")},
                                                        {QStringLiteral("&Sair"), QStringLiteral("btnSair")}});
    btnfiltrar = botoes[0];
    btnimprimir = botoes[1];
    btnlimpar = botoes[2];
    btnSair = botoes[3];
    connect(btnfiltrar, &QPushButton::clicked, this, [this] {
        // Read before the labels are added. Focus moves on to the print button only if this button
        // held it, so a click that left the focus elsewhere does not pull it away.
        const bool comFoco = btnfiltrar->hasFocus();
        btnfiltrarClick();
        if (comFoco)
            btnimprimir->setFocus();
    });
    connect(btnimprimir, &QPushButton::clicked, this, &Tfrmmov_emissao_etiqueta_envelope::btnimprimirClick);
    declareAction(QStringLiteral("limpar"), {[this](ui::Trigger) { btnlimparClick(); }, btnlimpar, Qt::Key_F5, true});
    connect(btnSair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnSair, ui::Screen::ButtonRole::ClosesWindow);
    TeclasTelaEtiqueta(*this);
    keys().addAction({Qt::Key_F1, Qt::NoModifier, [this] {
                          AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"), nullptr, true);
                          TituloTelaAtiva = windowTitle();
                      }});
    for (int tecla : {Qt::Key_Return, Qt::Key_Enter})
        keys().addAction({tecla, Qt::NoModifier, [this] { enterNaGrade(); }, false, RxDBGrid1});
    // Setting the button from code does not emit clicked, so captions and range are still empty
    // here; screenShown fills them through btnlimparClick.
    rgfiltrar[0]->setChecked(true);
    resize(1180, 600);
}

Tfrmmov_emissao_etiqueta_envelope::~Tfrmmov_emissao_etiqueta_envelope() = default;

// The kind currently checked, taken from the button's position; with none checked it falls back to
// customers. It is asked anew at each read, so changing the filter also changes which table a code
// typed into an existing row is looked up in.
TipoParteEnvelope Tfrmmov_emissao_etiqueta_envelope::tipo() const
{
    for (int i = 0; i < 5; ++i)
        if (rgfiltrar[i]->isChecked())
            return static_cast<TipoParteEnvelope>(i);
    return TipoParteEnvelope::Cliente;
}

// Each showing starts from a cleared grid with customers selected.
void Tfrmmov_emissao_etiqueta_envelope::screenShown()
{
    btnlimparClick();
}

// Shows the captions of the chosen kind and proposes its whole range. All its parties are read
// once, and since they come ordered by code the first and last records are the bounds; a kind
// without parties leaves the four fields blank.
void Tfrmmov_emissao_etiqueta_envelope::rgfiltrarClick()
{
    const Parte& p = Partes[static_cast<int>(tipo())];
    lbinicial->setText(QString::fromUtf8(p.rotulos[0]));
    lbnome_inicial->setText(QString::fromUtf8(p.rotulos[1]));
    lbfinal->setText(QString::fromUtf8(p.rotulos[2]));
    lbnome_final->setText(QString::fromUtf8(p.rotulos[3]));
    trgeral_->ensureActive();
    const std::vector<DadosEnvelope> todos = LerPartesEnvelope(*trgeral_, tipo(), 1, 99999999);
    const auto mostrar = [](QLineEdit* c, QLineEdit* n, const DadosEnvelope* e) {
        c->setText(e ? QString::number(e->cadastro) : QString());
        n->setText(e ? e->nome : QString());
    };
    mostrar(edtcadastro_inicial, edtnome_inicial, todos.empty() ? nullptr : &todos.front());
    mostrar(edtcadastro_final, edtnome_final, todos.empty() ? nullptr : &todos.back());
}

// Checks a code when its field is left and shows the name. Blank, invalid and unregistered codes
// all clear both fields, so a code that stays in the field was found at that moment.
void Tfrmmov_emissao_etiqueta_envelope::saiuCodigo(QLineEdit* codigo, QLineEdit* nome)
{
    const int c = codigoDoTexto(codigo->text());
    trgeral_->ensureActive();
    const std::vector<DadosEnvelope> r = c > 0 ? LerPartesEnvelope(*trgeral_, tipo(), c, c) : std::vector<DadosEnvelope>{};
    if (r.empty()) {
        codigo->clear();
        nome->clear();
        return;
    }
    nome->setText(r.front().nome);
}

// Opens the search of the current kind, starting from the name already shown, and takes over the
// chosen code.
void Tfrmmov_emissao_etiqueta_envelope::pesquisar(QLineEdit* codigo, QLineEdit* nome)
{
    const Parte& p = Partes[static_cast<int>(tipo())];
    PedidoPesquisa pedido;
    pedido.texto = nome->text();
    pedido.modo = QStringLiteral("n");
    pedido.indiceNome = QString::fromLatin1(p.indiceNome);
    pedido.indiceAlternativo = QString::fromLatin1(p.indiceAlternativo);
    const QString classe = QString::fromLatin1(p.consulta);
    const RespostaPesquisa r = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
    TituloTelaAtiva = windowTitle();
    if (r.escolheu() && r.codigo > 0) {
        codigo->setText(QString::number(r.codigo));
        // setText does not emit editingFinished, so the name has to be looked up explicitly.
        saiuCodigo(codigo, nome);
    }
    codigo->setFocus();
    codigo->selectAll();
}

// Adds the parties of the range below the rows already gathered, so several ranges and kinds can
// be mixed in one print. Duplicates are not filtered out. A blank last code counts as 0 and, with
// a first code of 1 or more, adds nothing.
void Tfrmmov_emissao_etiqueta_envelope::btnfiltrarClick()
{
    trgeral_->ensureActive();
    for (const DadosEnvelope& e : LerPartesEnvelope(*trgeral_, tipo(), codigoDoTexto(edtcadastro_inicial->text()),
                                                    codigoDoTexto(edtcadastro_final->text())))
        adicionar(e);
}

// Appends a row and gives all ten columns an item. The other methods use item(r, c) without a null
// test, so rows must be created here and not by insertRow alone.
void Tfrmmov_emissao_etiqueta_envelope::novaLinha()
{
    preenchendo_ = true;
    const int r = RxDBGrid1->rowCount();
    RxDBGrid1->insertRow(r);
    for (int c = 0; c < 10; ++c)
        RxDBGrid1->setItem(r, c, new QTableWidgetItem);
    RxDBGrid1->item(r, ColTipo)->setText(QStringLiteral("Destinatário"));
    preenchendo_ = false;
}

// Overwrites the whole row, hand-made changes included. The array follows the column order of the
// grid, and the flag keeps the ten writes from triggering a lookup or the change to capitals.
void Tfrmmov_emissao_etiqueta_envelope::preencherLinha(int r, const DadosEnvelope& e)
{
    preenchendo_ = true;
    const QString valores[10] = {QString::number(e.cadastro), e.nome, e.endereco, e.bairro, e.cep,
                                 e.cidade, e.estado, e.contato, e.tipo, e.pais};
    for (int c = 0; c < 10; ++c)
        RxDBGrid1->item(r, c)->setText(valores[c]);
    preenchendo_ = false;
}

void Tfrmmov_emissao_etiqueta_envelope::adicionar(const DadosEnvelope& e)
{
    // An empty row at the end takes the new label.
    int r = RxDBGrid1->rowCount() - 1;
    // The last row counts as empty only if both name and code are blank, so a typed row without a
    // code is kept. After clearing, three parties fill the one blank row and two new ones, leaving
    // no gap at the top.
    if (r < 0 || !RxDBGrid1->item(r, ColNome)->text().trimmed().isEmpty()
        || !RxDBGrid1->item(r, ColCadastro)->text().trimmed().isEmpty()) {
        novaLinha();
        r = RxDBGrid1->rowCount() - 1;
    }
    preencherLinha(r, e);
}

// Fills a row from the code typed in it. An invalid or unknown code leaves the other cells alone,
// which allows labels for people who are not registered.
void Tfrmmov_emissao_etiqueta_envelope::digitouCodigoLinha(int r)
{
    const int c = codigoDoTexto(RxDBGrid1->item(r, ColCadastro)->text());
    if (c <= 0)
        return;
    trgeral_->ensureActive();
    const std::vector<DadosEnvelope> e = LerPartesEnvelope(*trgeral_, tipo(), c, c);
    if (!e.empty())
        preencherLinha(r, e.front());
}

// Rebuilds the labels from the cells in row order, so what the user sees is what is printed. The
// braces fill DadosEnvelope by position and must follow the order of its fields. A row without a
// code gets 0 and is still printed.
std::vector<DadosEnvelope> Tfrmmov_emissao_etiqueta_envelope::etiquetas() const
{
    std::vector<DadosEnvelope> r;
    for (int i = 0; i < RxDBGrid1->rowCount(); ++i) {
        const auto t = [&](int c) { return RxDBGrid1->item(i, c)->text(); };
        // A row without a name never reaches the printer.
        if (t(ColNome).trimmed().isEmpty())
            continue;
        r.push_back({codigoDoTexto(t(ColCadastro)), t(ColNome), t(ColEndereco), t(ColBairro), t(ColCep), t(ColCidade),
                     t(ColEstado), t(ColContato), t(ColTipo), t(ColPais)});
    }
    return r;
}

// Takes the labels out of the grid before any dialog, so the number confirmed is the number
// printed. Nothing happens when no row has a name.
void Tfrmmov_emissao_etiqueta_envelope::btnimprimirClick()
{
    const std::vector<DadosEnvelope> lista = etiquetas();
    if (lista.empty())
        return;
    if (!Confirmar(QStringLiteral("Desejas Imprimir as ") + QString::number(lista.size())
                   + QStringLiteral(" Etiquetas ?")))
        return;
    if (!SelecionarModeloEtiqueta())
        return;
    TituloTelaAtiva = windowTitle();
    bool grafico = false;
    const bool impresso = ImprimirEtiquetasEnvelope(lista, ModeloEtiqueta, &grafico);
    TituloTelaAtiva = windowTitle();
    // Only a finished graphic report closes the screen; after strips, a text template or a failure
    // it stays open with its rows.
    if (impresso && grafico)
        close();
}

// Back to the starting state: one blank row, customers, and their full range. The button must be
// checked before rgfiltrarClick is called, because that method reads the kind from the buttons.
void Tfrmmov_emissao_etiqueta_envelope::btnlimparClick()
{
    RxDBGrid1->setRowCount(0);
    novaLinha();
    rgfiltrar[0]->setChecked(true);
    rgfiltrarClick();
    edtcadastro_inicial->setFocus();
}

// Enter walks the grid from left to right and stays on the last column. On a blank name it goes to
// the print button instead, which ends the typing of labels.
void Tfrmmov_emissao_etiqueta_envelope::enterNaGrade()
{
    const int r = RxDBGrid1->currentRow();
    const int c = RxDBGrid1->currentColumn();
    if (r < 0)
        return;
    // True while a cell editor inside the grid has the focus. Its text may not have reached the
    // item yet, so a blank item does not prove that the name is blank.
    const bool editando = focusWidget() && focusWidget() != RxDBGrid1 && RxDBGrid1->isAncestorOf(focusWidget());
    if (c == ColNome && !editando && RxDBGrid1->item(r, ColNome)->text().trimmed().isEmpty()) {
        btnimprimir->setFocus();
        return;
    }
    if (c < ColPais)
        RxDBGrid1->setCurrentCell(r, c + 1);
    RxDBGrid1->setFocus();
}

// Keys handled here return true, which keeps the table from acting on them as well; everything
// else goes to the base class.
bool Tfrmmov_emissao_etiqueta_envelope::eventFilter(QObject* objeto, QEvent* evento)
{
    if (objeto == RxDBGrid1 && evento->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(evento);
        const int r = RxDBGrid1->currentRow();
        const int c = RxDBGrid1->currentColumn();
        // F4 on the code column searches the current kind. The chosen code is written without
        // setting preenchendo_, so cellChanged fires and digitouCodigoLinha loads the rest of the
        // row.
        if (k->key() == Qt::Key_F4 && c == ColCadastro && r >= 0) {
            const Parte& p = Partes[static_cast<int>(tipo())];
            PedidoPesquisa pedido;
            pedido.modo = QStringLiteral("n");
            pedido.indiceNome = QString::fromLatin1(p.indiceNome);
            pedido.indiceAlternativo = QString::fromLatin1(p.indiceAlternativo);
            const QString classe = QString::fromLatin1(p.consulta);
            const RespostaPesquisa resposta = Pesquisar(pedido, [classe] { AbrirFormulario(classe, nullptr, true); });
            TituloTelaAtiva = windowTitle();
            if (resposta.escolheu() && resposta.codigo > 0)
                RxDBGrid1->item(r, ColCadastro)->setText(QString::number(resposta.codigo));
            return true;
        }
        if (k->key() == Qt::Key_F3 && c == ColCadastro) {
            AbrirFormulario(QString::fromLatin1(Partes[static_cast<int>(tipo())].cadastro), nullptr, true);
            TituloTelaAtiva = windowTitle();
            return true;
        }
        if (k->key() == Qt::Key_Delete && r >= 0) {
            // Ctrl+Delete is consumed without removing anything.
            if (k->modifiers() & Qt::ControlModifier)
                return true;
            if (Confirmar(QStringLiteral("Confirma a exclusão do Item da Etiqueta ?")))
                RxDBGrid1->removeRow(r);
            novaLinha();
            RxDBGrid1->setFocus();
            return true;
        }
        // Down on the last row appends a blank one and goes to its code. It also works on an empty
        // grid, where the current row is -1 and the row count minus 1 is -1 too, so the new row 0
        // becomes current.
        if (k->key() == Qt::Key_Down && r == RxDBGrid1->rowCount() - 1) {
            novaLinha();
            RxDBGrid1->setCurrentCell(r + 1, ColCadastro);
            return true;
        }
    }
    return ui::Screen::eventFilter(objeto, evento);
}
