/*
 * Builds the supplier registration screen over the FORNECEDOR row in query1, with a detail grid of
 * properties, and lets other code open it already filled in. Postal code, city and automatic
 * registration meet in definirCidade, which keeps the city's country and the displayed state in
 * step. valoresCarregados_ is the snapshot taken when a record arrives, and changes are judged
 * against it. An automatic opening sends its values through the CadastroAutomatico globals and
 * gets the stored code back through codigoGravadoAutomatico, so one such opening must finish
 * before the next begins.
 */
#include "parties/ucad_fornecedor.h"

#include "frames/formularios.h"
#include "frames/menu_principal.h"
#include "parties/campos_parte.h"
#include "parties/cnpj_cpf.h"
#include "parties/endereco.h"
#include "parties/estados.h"
#include "parties/natureza_estado.h"
#include "printing/uimprimir_dos_cliente.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inscricao_estadual.h"
#include "services/mensagem_programas.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/relogio.h"
#include "services/sistema.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Brazil in the Central Bank's country table.
constexpr int PaisBrasilFornecedor = 1058;

// The code the screen stored last while opened for an automatic registration.
int codigoGravadoAutomatico = 0;

DeclaracaoCadastro declaracaoFornecedor()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("FORNECEDOR");
    d.descricao = QStringLiteral("NOME");
    d.classeConsulta = QStringLiteral("Tfrmcons_fornecedor");
    d.indiceNome = QStringLiteral("IDXNOME_FORNECEDOR");
    d.indiceAlternativo = QStringLiteral("IDXFANTASIA_FORNECEDOR");
    // The lookup lists from the first supplier whatever it is handed.
    d.textoPesquisaDescricao = false;
    // Entering the property grid saves the supplier and keeps it on screen.
    d.novoRegistroSomentePeloBotao = true;
    return d;
}

// Empty for the checks: blanks, or only the punctuation of a mask.
bool vazio(const db::Field& f)
{
    // A phone column holding only "( ) -" has no letters or digits left and counts as empty, while
    // "0" counts as filled.
    return f.isNull() || ExtrairAlfanumericos(f.asString()).isEmpty();
}

// Looser than vazio: punctuation is text here, so a column holding "-" is not empty. exigir uses
// this one except for the plan of accounts.
bool semTexto(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// The widget belongs to pai through Qt's parent link, so nobody deletes it by hand. NoFocus keeps
// Tab and the mouse from stopping on a box that cannot be edited.
QLineEdit* somenteLeitura(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// Returns the handover globals to empty or zero. The two flags matter most: screenShown takes the
// automatic mode from them, so one left up would make the next ordinary opening behave as an
// automatic one.
void ReiniciarCadastroAutomatico()
{
    CadastroAutomaticoNovo = false;
    CadastroAutomaticoAlteracao = false;
    for (QString* t : {&CadastroAutomaticoCnpjCpf, &CadastroAutomaticoIeRg, &CadastroAutomaticoNome,
                       &CadastroAutomaticoFantasia, &CadastroAutomaticoEndereco, &CadastroAutomaticoNumeroEndereco,
                       &CadastroAutomaticoComplemento, &CadastroAutomaticoBairro, &CadastroAutomaticoCep,
                       &CadastroAutomaticoFone, &CadastroAutomaticoEmail})
        t->clear();
    CadastroAutomaticoCidade = 0;
    CadastroAutomaticoRegime = 0;
}

// Fills the globals, opens the screen and returns the code it stored, or 0 when it was closed
// without saving. The result is read straight after AbrirFormulario, so that call has to last
// until the user is done with the screen.
int CadastrarFornecedorAutomatico(CadastroAutomatico modo, int fornecedor, const DadosFornecedorAutomatico& dados)
{
    // The destructor clears the globals on every way out of the function, including an exception
    // thrown while the screen is open.
    struct Reiniciar {
        ~Reiniciar() { ReiniciarCadastroAutomatico(); }
    } reiniciar;
    ReiniciarCadastroAutomatico();
    CadastroAutomaticoNovo = modo == CadastroAutomatico::Novo;
    CadastroAutomaticoAlteracao = modo == CadastroAutomatico::Alteracao;
    // A change needs the code of the row to load, which iniciarAutomatico takes from
    // FornecedorAtual. For a new registration the fornecedor argument is ignored and this function
    // leaves the current supplier alone.
    if (CadastroAutomaticoAlteracao)
        FornecedorAtual = fornecedor;
    CadastroAutomaticoCnpjCpf = dados.cnpjCpf;
    CadastroAutomaticoIeRg = dados.ieRg;
    CadastroAutomaticoNome = dados.nome;
    CadastroAutomaticoFantasia = dados.fantasia;
    CadastroAutomaticoEndereco = dados.endereco;
    CadastroAutomaticoNumeroEndereco = dados.numeroEndereco;
    CadastroAutomaticoComplemento = dados.complemento;
    CadastroAutomaticoBairro = dados.bairro;
    CadastroAutomaticoCep = dados.cep;
    CadastroAutomaticoFone = dados.fone;
    CadastroAutomaticoEmail = dados.email;
    CadastroAutomaticoCidade = dados.cidade;
    CadastroAutomaticoRegime = dados.regime;
    // Without this, a screen closed without saving could return the code left by an earlier call.
    codigoGravadoAutomatico = 0;
    AbrirFormulario(QStringLiteral("Tfrmcad_fornecedor"), nullptr, true);
    const int gravado = codigoGravadoAutomatico;
    codigoGravadoAutomatico = 0;
    return gravado;
}

// ---- The screen ---------------------------------------------------------------------

Tfrmcad_fornecedor::Tfrmcad_fornecedor(QWidget* parent)
    : TfrmCadastroFiscal(QStringLiteral("frmcad_fornecedor"), QStringLiteral("Cadastro dos Fornecedores..."),
                         declaracaoFornecedor(), parent)
{
    AbrirParametrosEmpresa();

    edtparticipante_sped_fiscal =
        adicionarTexto(QStringLiteral("Cód. SPED"), QStringLiteral("PARTICIPANTE_SPED_FISCAL"));
    edtparticipante_sped_fiscal->setReadOnly(true);
    edtparticipante_sped_fiscal->setFocusPolicy(Qt::NoFocus);
    QFont negrito = edtparticipante_sped_fiscal->font();
    negrito.setBold(true);
    edtparticipante_sped_fiscal->setFont(negrito);
    edtparticipante_sped_fiscal->setMaximumWidth(110);

    AdicionarCamposCnpjCpfIe(*this, edtcnpj_cpf, saidaCnpjCpf, edtie_rg,
                             [this](const QString& numero) { cnpjCpfExistente(numero); });
    edtnome = adicionarTextoPesquisa(QStringLiteral("Razão Social / Nome do Fornecedor"), QStringLiteral("NOME"));
    connect(edtnome, &ui::DataLineEdit::left, this, [this] {
        // A name pasted over several lines is kept on one.
        if (!query1->isEditing())
            return;
        db::Field nome = query1->field(QStringLiteral("NOME"));
        const QString limpo = RemoverQuebrasLinha(nome.asString()).trimmed();
        // Written only when the cleaning changed something, so merely passing through the field
        // does not touch the row. A null name stays null instead of becoming an empty text.
        if (!nome.isNull() && limpo != nome.asString())
            nome.setValue(limpo);
    });
    edtfantasia = adicionarTextoPesquisa(QStringLiteral("Fantasia / Sobrenome"), QStringLiteral("FANTASIA"));
    edtendereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO"));
    edtnumero_endereco = adicionarTexto(QStringLiteral("Número"), QStringLiteral("NUMERO_ENDERECO"));
    edtnumero_endereco->setMaximumWidth(110);
    edtcomplemento = adicionarTexto(QStringLiteral("Complemento"), QStringLiteral("COMPLEMENTO"));
    edtbairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));

    // This callback writes the column itself, while the text setter below returns the value to be
    // stored for typed text. Both go through cepInformado, so city and country follow the postal
    // code by either way.
    edtcep = AdicionarCampoCep(*this, QStringLiteral("Cep"), QStringLiteral("CEP"), [this](const QString& cep) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("CEP")).setValue(cepInformado(cep));
    });
    query1->setTextSetter(QStringLiteral("CEP"),
                          [this](db::Field, const QString& texto) { return cepInformado(texto, true); });

    CampoReferencia cidade;
    cidade.cadastro = cadastros::cidade();
    cidade.coluna = QStringLiteral("CIDADE");
    cidade.rotulo = QStringLiteral("Cidade");
    cidade.textoPesquisaDescricao = false;
    // Refreshes only the state shown beside the city and writes nothing to the row. A state that
    // is not in the list gives -1 from findText, which qMax turns into 0, the blank item.
    cidade.aposLer = [this](const QVariant& codigo) {
        const std::optional<CidadeEndereco> c =
            codigo.isNull() ? std::nullopt : LeitorEnderecoBanco(*trquery1).cidade(codigo.toInt());
        cbestado->setCurrentIndex(c ? qMax(0, cbestado->findText(c->estado)) : 0);
    };
    // A city chosen in the lookup against the postal code on the row.
    cidade.aoEscolher = [this](const QVariant& codigo) {
        // A null choice becomes an empty text, so clearing through the lookup takes the same path
        // as clearing by hand. cidadeDigitada sets the country but not the city code, which is why
        // the next line must store its result.
        const QVariant aceita = cidadeDigitada(codigo.isNull() ? QString() : codigo.toString());
        query1->field(QStringLiteral("CIDADE")).setValue(aceita);
    };
    edtcidade = adicionarReferencia(cidade);
    edtcidade->descriptionEdit()->setObjectName(QStringLiteral("edtnome_cidade"));
    // What the setter returns is what goes into the column, so a text that leads to no city ends
    // as null.
    query1->setTextSetter(QStringLiteral("CIDADE"),
                          [this](db::Field, const QString& texto) { return cidadeDigitada(texto); });
    // Bound to no column: the state follows from the city, so the box is filled by code and
    // disabled for the user.
    cbestado = new QComboBox(this);
    cbestado->setObjectName(QStringLiteral("cbestado"));
    // The blank item must stay first, since index 0 is what the screen selects when there is no
    // city or its state is not listed.
    cbestado->addItem(QString());
    cbestado->addItems(SiglasEstados());
    cbestado->setEnabled(false);
    cbestado->setMaximumWidth(70);
    adicionarCampo(QStringLiteral("Estado"), cbestado);

    edtpais = AdicionarCampoPais(*this);

    edtfone = adicionarTexto(QStringLiteral("Fone 01"), QStringLiteral("FONE"));
    edtfone_02 = adicionarTexto(QStringLiteral("Fone 02"), QStringLiteral("FONE_02"));
    edtfax = adicionarTexto(QStringLiteral("Fax"), QStringLiteral("FAX"));
    edtcelular = adicionarTexto(QStringLiteral("Celular"), QStringLiteral("CELULAR"));
    for (ui::DataLineEdit* fone : {edtfone, edtfone_02, edtfax, edtcelular}) {
        fone->setEditMask(MascaraFone);
        fone->setMaximumWidth(170);
    }

    CampoReferencia tipo;
    tipo.cadastro = cadastros::tipoFornecedor();
    tipo.coluna = QStringLiteral("TIPO_FORNECEDOR");
    tipo.rotulo = QStringLiteral("Tipo Fornecedor");
    edttipo_fornecedor = adicionarReferencia(tipo);

    CampoReferencia natureza;
    natureza.cadastro = cadastros::naturezaOperacao();
    natureza.coluna = QStringLiteral("NATUREZA_OPERACAO");
    natureza.rotulo = QStringLiteral("Natureza");
    natureza.tamanhoResposta = 10;
    // A nature chosen in the lookup is held to the rule when the field is left.
    natureza.aoSair = [this](const QVariant& codigo) { aplicarRegraNatureza(codigo); };
    edtnatureza_operacao = adicionarReferencia(natureza);

    edtplano_contas =
        adicionarPlanoContas(ReferenciaPlanoContas(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano Contas")));

    CampoReferencia representante;
    representante.cadastro = cadastros::representanteCompra();
    representante.coluna = QStringLiteral("REPRESENTANTE");
    representante.rotulo = QStringLiteral("Representante");
    // The boxes this fills are created further down by montarPaginas, so no representative may be
    // read before that call.
    representante.aposLer = [this](const QVariant& codigo) { mostrarRepresentante(codigo); };
    edtrepresentante = adicionarReferencia(representante);

    cbregime_tributacao = new ui::DataComboBox(this);
    cbregime_tributacao->setObjectName(QStringLiteral("cbregime_tributacao"));
    // iniciarAutomatico writes two of these texts into REGIME_TRIBUTACAO itself, so a change of
    // wording has to be made in both places.
    cbregime_tributacao->setTextItems(
        {QString(), QStringLiteral("Lucro Real ou Presumido"), QStringLiteral("Simples Federal")});
    cbregime_tributacao->bind(dsquery, QStringLiteral("REGIME_TRIBUTACAO"));
    adicionarCampo(QStringLiteral("Regime de Tributação"), cbregime_tributacao);
    edtdata_cadastro = adicionarTexto(QStringLiteral("Data Cadastro"), QStringLiteral("DATA_CADASTRO"));
    edtdata_cadastro->setMinimumWidth(150);
    edtdata_cadastro->setMaximumWidth(170);
    DataDeHojeAoEntrar(*this, edtdata_cadastro, QStringLiteral("DATA_CADASTRO"));
    // Short fields two to a row, in their order of entry.
    juntarNaLinha(edtcnpj_cpf, edtie_rg);
    juntarNaLinha(edtnumero_endereco, edtcomplemento);
    juntarNaLinha(edtbairro, edtcep);
    juntarNaLinha(edtcidade, cbestado);
    juntarNaLinha(edtfone, edtfone_02);
    juntarNaLinha(edtfax, edtcelular);
    juntarNaLinha(cbregime_tributacao, edtdata_cadastro);

    montarPaginas();
    adicionarInativo();
    // Must follow both calls above: the grid has to exist before it can be given a target, and
    // cbinativo has to exist to be one.
    dbpropriedade->destinoSaida = cbinativo;

    // These are the columns verificarCampos requires of an active supplier whatever the
    // parameters; the plan of accounts depends on one and is coloured in prepararTela.
    // colorirObrigatorio climbs at most one parent, so the name, passed by its container, is
    // searched for one level higher than the others.
    for (QWidget* obrigatorio : {static_cast<QWidget*>(edtnome->parentWidget()), static_cast<QWidget*>(edtendereco),
                                 static_cast<QWidget*>(edtcidade), static_cast<QWidget*>(edtpais),
                                 static_cast<QWidget*>(edttipo_fornecedor)})
        colorirObrigatorio(obrigatorio, true);

    padrao(QStringLiteral("TIPO_INSTITUICAO_FINANCEIRA"), QStringLiteral("Nenhum"));
    // antesGravar changes this to 2 when the supplier is saved with GERA_SPED_FISCAL on.
    padrao(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL"), QStringLiteral("1"));
    padrao(QStringLiteral("RECEBE_EMAIL_MALA_DIRETA"), QStringLiteral("1"));
    // These columns start as one space and not as null. semTexto and vazio still see that as
    // empty, so an untouched ENDERECO is refused and an untouched FONE raises its question.
    for (const char* coluna : {"FANTASIA", "ENDERECO", "BAIRRO", "CEP", "FONE", "FONE_02", "FAX", "CELULAR",
                               "CONTATO_FINANCEIRO", "CONTATO_VENDA", "EMAIL", "HOME_PAGE", "OBSERVACAO"})
        padrao(QString::fromLatin1(coluna), QStringLiteral(" "));

    btnImprimir = adicionarBotao(QStringLiteral("&Imprimir"), QStringLiteral("btnImprimir"), btnExcluir);
    declareAction(QStringLiteral("imprimir"), {[this](ui::Trigger) { imprimir(); }, btnImprimir});

    montar();
    reabrirPropriedades();
}

// Adds the four pages in an order other code depends on. The key actions below jump to index 2 for
// the institution and 3 for the properties, and registroCarregado returns to 0, so a page put in
// between shifts those numbers.
void Tfrmcad_fornecedor::montarPaginas()
{
    pc = AdicionarPaginas(*this);

    QFormLayout* gerais = NovaPaginaFormulario(pc, QStringLiteral(" Informações Gerais "));
    // From here the field helpers place what they create on this page, until adicionarEm names
    // another layout.
    adicionarEm(gerais);
    edtcontato_financeiro = adicionarTexto(QStringLiteral("Contato ---> Financeiro"), QStringLiteral("CONTATO_FINANCEIRO"));
    edtcontato_venda = adicionarTexto(QStringLiteral("Contato ---> Venda"), QStringLiteral("CONTATO_VENDA"));
    CampoReferencia ramo;
    ramo.cadastro = cadastros::ramoAtividade();
    ramo.coluna = QStringLiteral("RAMO_ATIVIDADE");
    ramo.rotulo = QStringLiteral("Ramo Atividade");
    edtramo_atividade = adicionarReferencia(ramo);
    edtemail = adicionarTexto(QStringLiteral("E-mail"), QStringLiteral("EMAIL"), ui::CharCase::Lower);
    edthome_page = adicionarTexto(QStringLiteral("Home Page"), QStringLiteral("HOME_PAGE"), ui::CharCase::Lower);
    mmobservacao = adicionarMemoMaiusculo(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"), {true, false});
    mmobservacao->setMaximumHeight(70);
    CampoReferencia banco;
    banco.cadastro = cadastros::banco();
    banco.coluna = QStringLiteral("BANCO");
    banco.rotulo = QStringLiteral("Banco");
    edtbanco = adicionarReferencia(banco);
    edtagencia = adicionarTexto(QStringLiteral("Agência"), QStringLiteral("AGENCIA"));
    edtnumero_conta = adicionarTexto(QStringLiteral("Conta"), QStringLiteral("NUMERO_CONTA"));
    ckrecebe_email_mala_direta =
        adicionarMarcador(QStringLiteral("Recebe Mala Direta"), QStringLiteral("RECEBE_EMAIL_MALA_DIRETA"));

    auto* paginaRepresentante = new QWidget(pc);
    auto* layoutRepresentante = new QVBoxLayout(paginaRepresentante);
    // The boxes in this group are bound to no column. mostrarRepresentante fills them from
    // REPRESENTANTE_COMPRA, so nothing shown here reaches the supplier's row.
    gbrepresentante = new QGroupBox(QStringLiteral(" Dados do Representante "), paginaRepresentante);
    auto* dados = new QFormLayout(gbrepresentante);
    edtendereco_representante = somenteLeitura(gbrepresentante, QStringLiteral("edtendereco_representante"));
    edtcidade_representante = somenteLeitura(gbrepresentante, QStringLiteral("edtcidade_representante"));
    edtemail_representante = somenteLeitura(gbrepresentante, QStringLiteral("edtemail_representante"));
    edtfone_representante = somenteLeitura(gbrepresentante, QStringLiteral("edtfone_representante"));
    edtfax_representante = somenteLeitura(gbrepresentante, QStringLiteral("edtfax_representante"));
    edtcelular_representante = somenteLeitura(gbrepresentante, QStringLiteral("edtcelular_representante"));
    dados->addRow(QStringLiteral("Endereço"), edtendereco_representante);
    dados->addRow(QStringLiteral("Cidade"), edtcidade_representante);
    dados->addRow(QStringLiteral("Email"), edtemail_representante);
    dados->addRow(QStringLiteral("Fone"), edtfone_representante);
    dados->addRow(QStringLiteral("Fax"), edtfax_representante);
    dados->addRow(QStringLiteral("Celular"), edtcelular_representante);
    layoutRepresentante->addWidget(gbrepresentante);
    layoutRepresentante->addStretch();
    pc->addTab(paginaRepresentante, QStringLiteral(" Informações do Representante "));

    QFormLayout* instituicao =
        NovaPaginaFormulario(pc, QStringLiteral(" Informações da Instituição Financeira ( Banco / Factoring )"));
    adicionarEm(instituicao);
    cbtipo_instituicao_financeira = new ui::DataComboBox(this);
    cbtipo_instituicao_financeira->setObjectName(QStringLiteral("cbtipo_instituicao_financeira"));
    // "Nenhum" is also the default the constructor gives the column, so the two texts have to stay
    // equal.
    cbtipo_instituicao_financeira->setTextItems(
        {QStringLiteral("Banco"), QStringLiteral("Factoring"), QStringLiteral("Nenhum")});
    cbtipo_instituicao_financeira->bind(dsquery, QStringLiteral("TIPO_INSTITUICAO_FINANCEIRA"));
    adicionarCampo(QStringLiteral("Tipo Instituição"), cbtipo_instituicao_financeira);
    edttaxa_juros_mensal_instituicao =
        adicionarTexto(QStringLiteral("Taxa Juros M."), QStringLiteral("TAXA_JUROS_MENSAL_INSTITUICAO"));
    edttaxa_juros_mensal_instituicao->setDisplayFormat(QStringLiteral(",0.00"));
    edttaxa_juros_mensal_instituicao->setEditFormat(QStringLiteral("0.00"));
    edttaxa_juros_mensal_instituicao->setMaximumWidth(110);
    cbformula_calculo_instituicao = new ui::DataComboBox(this);
    cbformula_calculo_instituicao->setObjectName(QStringLiteral("cbformula_calculo_instituicao"));
    cbformula_calculo_instituicao->setTextItems(
        {QString(), QStringLiteral("Juros Compostos"), QStringLiteral("Juros Simples")});
    cbformula_calculo_instituicao->bind(dsquery, QStringLiteral("FORMULA_CALCULO_INSTITUICAO"));
    adicionarCampo(QStringLiteral("Fórmula Cálculo"), cbformula_calculo_instituicao);

    auto* propriedades = new QWidget(pc);
    montarPropriedades(propriedades);
    pc->addTab(propriedades, QStringLiteral("Propriedades"));
    // The constructor goes on adding fields after this method, and they must not land on the
    // institution page.
    adicionarEm(nullptr);

    // Enter in the last field of the first page goes on to the financial
    // institution's terms; leaving their last one forward, to the properties.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              // Page 1, the representative's, is passed over because its boxes
                              // take no input. The page is changed before the focus is set, since
                              // a field on a hidden page cannot take it yet.
                              pc->setCurrentIndex(2);
                              cbtipo_instituicao_financeira->setFocus(Qt::TabFocusReason);
                          },
                          false, edtnumero_conta});
    // Qt reports the main Enter as Key_Return and the keypad one as Key_Enter, so both are
    // registered. Tab is added because this is the last field of its page and going forward should
    // reach the grid.
    for (int tecla : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Tab)})
        keys().addAction({tecla, Qt::NoModifier,
                          [this] {
                              pc->setCurrentIndex(3);
                              // Entering the grid leads to entrarGrade, so this jump can save the
                              // supplier on the way.
                              dbpropriedade->setFocus(Qt::TabFocusReason);
                          },
                          false, cbformula_calculo_instituicao});
}

// Sets up the grid over IT_FORNECEDOR_PROPRIEDADE, whose rows are identified by EMPRESA, CADASTRO
// and SEQ. onNewRecord fills in the owner, the text setters clean what is typed, and SEQ comes
// only when the row is stored. The city's name and state are read through a join and appear in no
// insert or update, so the CIDADE setter has to keep them current while a row is edited.
void Tfrmcad_fornecedor::montarPropriedades(QWidget* pagina)
{
    auto* layout = new QVBoxLayout(pagina);
    layout->addWidget(new QLabel(QStringLiteral("Propriedades do Fornecedor"), pagina));
    dbpropriedade = new GradeDetalhe(*trquery1, pagina);
    dbpropriedade->setObjectName(QStringLiteral("dbpropriedade"));
    dbpropriedade->perguntaExclusao = QStringLiteral("Confirma a exclusão permanente da propriedade?");
    layout->addWidget(dbpropriedade);
    auto& dados = dbpropriedade->dados;
    // The LEFT JOIN keeps a property whose city is null or no longer registered; an inner join
    // would drop it from the grid.
    dados.setSelectSql(QStringLiteral(
        "SELECT P.EMPRESA, P.CADASTRO, P.SEQ, P.DESCRICAO, P.CIDADE, C.NOME AS NOME_CIDADE, C.ESTADO "
        "FROM IT_FORNECEDOR_PROPRIEDADE P LEFT JOIN CIDADE C ON C.CADASTRO = P.CIDADE "
        "WHERE P.EMPRESA = :EMPRESA AND P.CADASTRO = :CADASTRO ORDER BY P.EMPRESA, P.CADASTRO, P.SEQ"));
    dados.setInsertSql(QStringLiteral("INSERT INTO IT_FORNECEDOR_PROPRIEDADE (EMPRESA, CADASTRO, SEQ, DESCRICAO, CIDADE) "
                                      "VALUES (:EMPRESA, :CADASTRO, :SEQ, :DESCRICAO, :CIDADE)"));
    // The OLD_ parameters find the row by the key it was read with. The key itself is not among
    // the columns changed.
    dados.setModifySql(QStringLiteral("UPDATE IT_FORNECEDOR_PROPRIEDADE SET DESCRICAO = :DESCRICAO, CIDADE = :CIDADE "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    dados.setDeleteSql(QStringLiteral("DELETE FROM IT_FORNECEDOR_PROPRIEDADE "
                                      "WHERE EMPRESA = :OLD_EMPRESA AND CADASTRO = :OLD_CADASTRO AND SEQ = :OLD_SEQ"));
    // The supplier's code is copied at the moment the property row is created, so the supplier
    // must already have its final code. That is why entrarGrade deals with unsaved changes before
    // the grid is used.
    dados.onNewRecord = [this](db::RecordSet& r) {
        r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual);
        r.field(QStringLiteral("CADASTRO")).setInt(query1->field(QStringLiteral("CADASTRO")).asInt());
    };
    // The number is drawn when the row is stored, once more when another
    // station took it meanwhile.
    dbpropriedade->numerarAoGravar(QStringLiteral("SEQ"), [this] { return proximaPropriedade(); });
    // Blanks alone become null, so the row counts as having no description when saiNoEnter looks
    // at it. The trim serves only the test: blanks around a real text are kept.
    dados.setTextSetter(QStringLiteral("DESCRICAO"), [](db::Field, const QString& texto) -> QVariant {
        const QString t = MaiusculasComAcentos(texto);
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t);
    });
    dados.setTextSetter(QStringLiteral("CIDADE"), [this](db::Field, const QString& texto) -> QVariant {
        bool ok = false;
        // The leading zero lets an empty text convert instead of failing: "" becomes "0" and is
        // turned away by codigo > 0, while "12" becomes "012" and reads as 12, toInt working in
        // base 10. "-5" becomes "0-5" and does not convert. The refused cases end as no city.
        const int codigo = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
        const std::optional<CidadeEndereco> c =
            ok && codigo > 0 ? LeitorEnderecoBanco(*trquery1).cidade(codigo) : std::nullopt;
        // The join runs only when rows are read, so name and state are set by hand here. A code
        // that finds no city clears them too, otherwise the old name would stay beside an empty
        // code.
        dbpropriedade->dados.field(QStringLiteral("NOME_CIDADE")).setValue(c ? QVariant(c->nome) : QVariant());
        dbpropriedade->dados.field(QStringLiteral("ESTADO")).setValue(c ? QVariant(c->estado) : QVariant());
        return c ? QVariant(c->codigo) : QVariant();
    });
    dbpropriedade->aoEntrar = [this] { return entrarGrade(); };
    dbpropriedade->definirColunas({
        {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 420, {}, {}, {}, {}, false, ui::CharCase::Upper},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade"), 70, {}, {}, {}, {}, false},
        {QStringLiteral("NOME_CIDADE"), QStringLiteral("Nome da Cidade"), 220, {}, {}, {}, {}, true},
        {QStringLiteral("ESTADO"), QStringLiteral("UF"), 35, Qt::AlignCenter, {}, {}, {}, true},
    });
    dbpropriedade->colunaCodigo(QStringLiteral("CIDADE"), [this] {
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.indiceNome = QStringLiteral("IDXNOME_CIDADE");
        // The object needs its name: it has to live until the lambda returns, whereas an unnamed
        // temporary would be destroyed before the lookup opens.
        RestaurarTelaAtiva restaurar{windowTitle()};
        const RespostaPesquisa r =
            Pesquisar(pedido, [] { AbrirFormulario(QStringLiteral("Tfrmcons_cidade"), nullptr, true); });
        // An empty text stands for a lookup closed without a choice.
        return r.escolheu() ? QString::number(r.codigo) : QString();
    });
    // Enter passes over the city's name and state, which are only shown.
    dbpropriedade->colunasPuladas = {QStringLiteral("NOME_CIDADE"), QStringLiteral("ESTADO")};
    // Enter on the city of a row without description leaves the grid.
    dbpropriedade->colunaSaida = QStringLiteral("CIDADE");
    dbpropriedade->saiNoEnter = [this] {
        return dbpropriedade->dados.field(QStringLiteral("DESCRICAO")).asString().trimmed().isEmpty();
    };
    dbpropriedade->definirTeclas(keys());
}

// ---- Showing --------------------------------------------------------------------------

void Tfrmcad_fornecedor::screenShown()
{
    // A screen opened for an automatic registration starts on its row, not
    // in the lookup.
    automatico_ = CadastroAutomaticoNovo || CadastroAutomaticoAlteracao;
    if (automatico_)
        PermiteNovoCadastro = false;
    // Runs after the flags are settled, because iniciarRegistro picks its path by automatico_.
    TfrmCadastroFiscal::screenShown();
}

// Applies what depends on company parameters. The red label of the plan of accounts uses the same
// parameter that makes verificarCampos demand the column, so what the user sees agrees with what
// the save requires.
void Tfrmcad_fornecedor::prepararTela()
{
    formulario()->setRowVisible(edtparticipante_sped_fiscal, ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")));
    colorirObrigatorio(edtplano_contas, ParametroAtivo(QStringLiteral("OBRIGA_PLANO_CONTAS_FORNECEDOR")));
}

// Colours the label of the field, or that of its parent when the field has none of its own. If no
// QLabel is found the cast gives null and nothing happens. The empty style sheet takes the red
// away again, so the call can be repeated when a parameter changes.
void Tfrmcad_fornecedor::colorirObrigatorio(QWidget* campo, bool obrigatorio)
{
    // A field sharing its row with another is inside the row's box.
    QWidget* rotuloDe = formulario()->labelForField(campo) ? campo : campo->parentWidget();
    if (auto* rotulo = qobject_cast<QLabel*>(formulario()->labelForField(rotuloDe)))
        rotulo->setStyleSheet(obrigatorio ? QStringLiteral("color: red;") : QString());
}

void Tfrmcad_fornecedor::iniciarRegistro()
{
    if (automatico_)
        iniciarAutomatico();
    else
        limpar();
}

// Loads the supplier to be changed, or starts a blank one, and lays the handed values over the
// row, leaving it in edit. Nothing is stored here: the focus is put on the save button and the
// user decides. An empty value is where the two modes differ, since a stored supplier must not
// lose data that the caller simply did not have.
void Tfrmcad_fornecedor::iniciarAutomatico()
{
    // If both flags were up, the new registration would win.
    const bool alteracao = CadastroAutomaticoAlteracao && !CadastroAutomaticoNovo;
    if (alteracao) {
        trquery1->ensureActive();
        db::Query existe(*trquery1,
                         QStringLiteral("SELECT 1 FROM FORNECEDOR WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        existe.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        existe.setInt(QStringLiteral("CADASTRO"), FornecedorAtual);
        existe.open();
        // The early return drops the handed values, so a change whose supplier is missing does not
        // quietly become a prefilled new one. The user gets the message and a blank record.
        if (existe.isEmpty()) {
            MensagemAtencao(QStringLiteral("O Sistema Não Conseguiu Localizar o Cadastro do Fornecedor ") +
                            CadastroAutomaticoNome);
            limpar();
            return;
        }
        carregar(FornecedorAtual);
    } else {
        limpar();
    }
    btnGravar->setFocus(Qt::OtherFocusReason);

    if (!query1->isEditing())
        query1->edit();
    // A value handed empty clears the column of a new supplier; a stored
    // supplier keeps what it has.
    const auto texto = [this, alteracao](const char* coluna, const QString& valor) {
        db::Field f = query1->field(QString::fromLatin1(coluna));
        if (!valor.trimmed().isEmpty())
            f.setValue(valor);
        else if (!alteracao)
            f.setNull();
    };
    texto("CNPJ_CPF", CadastroAutomaticoCnpjCpf);
    texto("IE_RG", CadastroAutomaticoIeRg);
    texto("NOME", CadastroAutomaticoNome);
    texto("FANTASIA", CadastroAutomaticoFantasia);
    texto("ENDERECO", CadastroAutomaticoEndereco);
    texto("NUMERO_ENDERECO", CadastroAutomaticoNumeroEndereco);
    texto("COMPLEMENTO", CadastroAutomaticoComplemento);
    texto("BAIRRO", CadastroAutomaticoBairro);
    texto("CEP", CadastroAutomaticoCep);
    // For a new supplier a city of 0 still goes through the lookup, and when that finds nothing
    // definirCidade clears city, country and displayed state. A change with city 0 skips the step
    // and keeps what is stored.
    if (CadastroAutomaticoCidade > 0 || !alteracao)
        definirCidade(LeitorEnderecoBanco(*trquery1).cidade(CadastroAutomaticoCidade));
    // Phone and e-mail do not use the texto helper: when handed empty they are left as they are in
    // both modes, so a new supplier keeps the value limpar gave it.
    if (!CadastroAutomaticoFone.trimmed().isEmpty())
        query1->field(QStringLiteral("FONE")).setValue(CadastroAutomaticoFone);
    if (!CadastroAutomaticoEmail.trimmed().isEmpty())
        query1->field(QStringLiteral("EMAIL")).setValue(CadastroAutomaticoEmail);
    db::Field regime = query1->field(QStringLiteral("REGIME_TRIBUTACAO"));
    // Values 1 and 2 share one regime and 3 is the other. A number outside 0 to 3 clears the
    // column even for a stored supplier, unlike 0, which clears it only for a new one.
    switch (CadastroAutomaticoRegime) {
    case 1:
    case 2:
        regime.setValue(QStringLiteral("Simples Federal"));
        break;
    case 3:
        regime.setValue(QStringLiteral("Lucro Real ou Presumido"));
        break;
    case 0:
        // Nothing handed: a stored supplier keeps its regime, as it keeps its city.
        if (!alteracao)
            regime.setNull();
        break;
    default:
        regime.setNull();
    }
}

void Tfrmcad_fornecedor::registroCarregado()
{
    // Moves the grid to the record now in query1, then takes the snapshot that registroAlterado
    // and entrarGrade compare with. Whatever is written to query1 after the snapshot counts as a
    // change. A new record goes back to the first page, while a loaded one leaves the user on the
    // page already open.
    reabrirPropriedades();
    valoresCarregados_.guardar(*query1);
    if (query1->state() == db::DatasetState::Insert)
        pc->setCurrentIndex(0);
}

bool Tfrmcad_fornecedor::registroAlterado() const
{
    return valoresCarregados_.alterado(*query1);
}

// ---- Address, nature and representative -------------------------------------------------

std::optional<CidadeEndereco> Tfrmcad_fornecedor::cidadeDoRegistro()
{
    // Looks the city up by the code in the row and not by what the screen shows, so the checks at
    // saving work on what will be stored. A null code gives no city.
    const db::Field cidade = query1->field(QStringLiteral("CIDADE"));
    if (cidade.isNull())
        return std::nullopt;
    return LeitorEnderecoBanco(*trquery1).cidade(cidade.asInt());
}

// Changes only the display, never the row. The country's name comes with the city, and without a
// city name, state and country are all blanked.
void Tfrmcad_fornecedor::mostrarCidade(const std::optional<CidadeEndereco>& cidade)
{
    edtcidade->setDescriptionText(cidade ? cidade->nome : QString());
    cbestado->setCurrentIndex(cidade ? qMax(0, cbestado->findText(cidade->estado)) : 0);
    edtpais->setDescriptionText(cidade ? cidade->nomePais : QString());
}

// Writes what follows from a city: its code, its country and the display. PAIS is derived, so a
// country entered earlier is replaced and having no city clears it. With comCodigo false the city
// code is left to the caller. The row is put in edit first because a callback may arrive while it
// is only being browsed.
void Tfrmcad_fornecedor::definirCidade(const std::optional<CidadeEndereco>& cidade, bool comCodigo)
{
    if (!query1->isEditing())
        query1->edit();
    if (comCodigo)
        query1->field(QStringLiteral("CIDADE")).setValue(cidade ? QVariant(cidade->codigo) : QVariant());
    query1->field(QStringLiteral("PAIS")).setValue(cidade ? db::codeOrNull(cidade->pais) : QVariant());
    mostrarCidade(cidade);
}

// Returns the postal code to store and, as a side effect, replaces city and country with those
// that came with it. A result without a city clears both. digitado tells the helper whether the
// code was typed into the field or came through the callback.
QVariant Tfrmcad_fornecedor::cepInformado(const QString& cep, bool digitado)
{
    const Endereco e = CepDigitadoNaTela(*trquery1, windowTitle(), cep, digitado);
    definirCidade(e.cidade);
    return db::textOrNull(e.cep);
}

// Resolves a city against the postal code on the row and returns the code to store, or null. PAIS
// is already written when this returns, so a caller that dropped the result would leave the new
// country beside the old city.
QVariant Tfrmcad_fornecedor::cidadeDigitada(const QString& texto)
{
    const std::optional<CidadeEndereco> cidade =
        CidadeDigitadaNaTela(*trquery1, query1->field(QStringLiteral("CEP")).asString(), texto);
    // The code itself is what the caller stores.
    definirCidade(cidade, false);
    return cidade ? QVariant(cidade->codigo) : QVariant();
}

// The code passed in is not used: the rule works on the NATUREZA_OPERACAO column and on the state
// of the city in the row. Without a city the state goes in empty.
void Tfrmcad_fornecedor::aplicarRegraNatureza(const QVariant&)
{
    const std::optional<CidadeEndereco> cidade = cidadeDoRegistro();
    AplicarNaturezaDoEstado(*this, edtnatureza_operacao, QStringLiteral("NATUREZA_OPERACAO"),
                            cidade ? cidade->estado : QString(), NaturezaFornecedor, QStringLiteral("O Fornecedor "));
}

// Starts from six empty texts, so a null code, an inactive query or a representative that is not
// found blanks the boxes instead of leaving the previous one's data on screen.
void Tfrmcad_fornecedor::mostrarRepresentante(const QVariant& codigo)
{
    QStringList valores(6);
    if (!codigo.isNull() && query1->isActive()) {
        trquery1->ensureActive();
        db::Query q(*trquery1, QStringLiteral("SELECT ENDERECO, BAIRRO, CIDADE, ESTADO, EMAIL, FONE, FAX, CELULAR "
                                              "FROM REPRESENTANTE_COMPRA WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
        q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
        q.setInt(QStringLiteral("CADASTRO"), codigo.toInt());
        q.open();
        if (!q.isEmpty()) {
            // The numbers follow the column order of the SELECT, so a column inserted in the
            // middle would shift them. The pairs are joined by a space and trimmed again: "RUA A"
            // with an empty district gives "RUA A" and no trailing blank.
            const auto t = [&q](int i) { return q.field(i).asString().trimmed(); };
            valores = {(t(0) + QLatin1Char(' ') + t(1)).trimmed(), (t(2) + QLatin1Char(' ') + t(3)).trimmed(), t(4),
                       t(5), t(6), t(7)};
        }
    }
    // Must keep the order of valores, since the loop pairs the two lists by position.
    const QList<QLineEdit*> campos{edtendereco_representante, edtcidade_representante, edtemail_representante,
                                   edtfone_representante,     edtfax_representante,    edtcelular_representante};
    for (int i = 0; i < campos.size(); ++i)
        campos[i]->setText(valores.value(i));
}

// Acts only when the number belongs to another registration. registroAlterado goes along so that
// the helper knows whether this screen holds unsaved changes.
void Tfrmcad_fornecedor::cnpjCpfExistente(const QString& numero)
{
    const std::optional<ParteCnpjCpf> dono = OutraParteComCnpjCpf(*this, QStringLiteral("FORNECEDOR"), numero);
    if (dono)
        AbrirParteComCnpjCpf(*this, *dono, numero, QStringLiteral("fornecedor"), registroAlterado());
}

// ---- Properties ---------------------------------------------------------------------------

void Tfrmcad_fornecedor::reabrirPropriedades()
{
    // The test allows for a call made before montarPaginas has created the grid.
    if (dbpropriedade)
        ReabrirGradeDoRegistro(*this, *dbpropriedade);
}

// Numbers run separately for each supplier. MAX over no rows gives null, hence 1 for the first
// property; with 1, 2 and 5 stored the next is 6, so gaps are not filled. The supplier's code is
// read from the grid's own row, which is the one about to be stored.
int Tfrmcad_fornecedor::proximaPropriedade()
{
    db::Query q(*trquery1, QStringLiteral("SELECT MAX(SEQ) FROM IT_FORNECEDOR_PROPRIEDADE "
                                          "WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), dbpropriedade->dados.field(QStringLiteral("CADASTRO")).asInt());
    q.open();
    return q.field(0).isNull() ? 1 : q.field(0).asInt() + 1;
}

bool Tfrmcad_fornecedor::entrarGrade()
{
    // Properties are tied to the supplier's code, so a changed supplier is saved before its rows
    // are touched. The answer goes back to the grid through aoEntrar.
    return GravarAntesDaGradeSeAlterado(*this, valoresCarregados_);
}

// ---- Save and delete ---------------------------------------------------------------------

bool Tfrmcad_fornecedor::perguntar(const QString& pergunta, QWidget* campo)
{
    // True means the user wants to fill the gap: the focus goes to the field and verificarCampos
    // stops the save. False means the save goes on with the column empty.
    if (!Confirmar(pergunta))
        return false;
    focar(campo);
    return true;
}

// Returns true when the column is filled. CampoTextoObrigatorio answers true for a missing value,
// hence the inverted test, and it is given an empty text for a column that holds only blanks or,
// for the plan of accounts, only its mask.
bool Tfrmcad_fornecedor::exigir(const QString& coluna, const QString& rotulo, QWidget* campo)
{
    const db::Field f = query1->field(coluna);
    // A masked column holding only its punctuation is empty too.
    const bool mascarada = coluna == QLatin1String("PLANO_CONTAS");
    if (!CampoTextoObrigatorio((mascarada ? vazio(f) : semTexto(f)) ? QString() : f.asString(), rotulo))
        return true;
    focar(campo);
    return false;
}

// Runs the checks in order and stops at the first that fails, so the user deals with one field at
// a time. Name and CNPJ/CPF come before the exit for inactive suppliers and therefore apply to
// them as well. Some gaps are refused outright, others only raise a question the user may decline.
bool Tfrmcad_fornecedor::verificarCampos()
{
    // The checks read query1 and not the widgets, so text still held by a control has to reach the
    // row first.
    dsquery->storeAll();
    if (!exigir(QStringLiteral("NOME"), QStringLiteral("Nome do Fornecedor"), edtnome))
        return false;

    // A number refused when its field was left, or held by another supplier,
    // is never stored, whatever the way to the save.
    if (!CnpjCpfAceitoAoGravar(*this, edtcnpj_cpf, QStringLiteral("FORNECEDOR"), QStringLiteral("fornecedor")))
        return false;
    db::Field cnpjCpf = query1->field(QStringLiteral("CNPJ_CPF"));
    const VerificacaoCnpjCpf numero = VerificarCnpjCpf(cnpjCpf.asString());

    // An inactive supplier needs only its name.
    if (query1->field(QStringLiteral("INATIVO")).asString() == QLatin1String("2"))
        return true;
    if (!exigir(QStringLiteral("ENDERECO"), QStringLiteral("Endereço do Fornecedor"), edtendereco))
        return false;
    if (query1->field(QStringLiteral("NUMERO_ENDERECO")).asString().trimmed().isEmpty() &&
        perguntar(QStringLiteral("Não foi informado número do endereço para o Fornecedor. Deseja cadastrar?"),
                  edtnumero_endereco))
        return false;
    if (!exigir(QStringLiteral("CIDADE"), QStringLiteral("Cidade do Fornecedor"), edtcidade))
        return false;
    // Still empty when the code on the row matches no city, which is why the uses below fall back
    // to an empty name and state.
    const std::optional<CidadeEndereco> cidade = cidadeDoRegistro();
    {
        LeitorEnderecoBanco leitor(*trquery1);
        // An empty text means the postal code was accepted for the city; otherwise the text is the
        // message to show.
        const QString erro =
            VerificarCepDaCidade(leitor, query1->field(QStringLiteral("CEP")).asString(),
                                 query1->field(QStringLiteral("CIDADE")).asInt(), cidade ? cidade->nome : QString(),
                                 cidade ? cidade->estado : QString());
        if (!erro.isEmpty()) {
            MensagemAtencao(erro);
            focar(edtcep);
            return false;
        }
    }
    if (!exigir(QStringLiteral("PAIS"), QStringLiteral("País do Fornecedor"), edtpais))
        return false;
    // Suppliers from other countries skip the questions about CNPJ/CPF and state registration.
    if (query1->field(QStringLiteral("PAIS")).asInt() == PaisBrasilFornecedor) {
        // The parameter only adds a warning to the questions. Even with it on, the user may
        // decline and save without the number.
        const bool sped = ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL"));
        const QString obrigatorioSped =
            QStringLiteral(" Este campo é Obrigatório") + QLatin1Char('\r') + QStringLiteral("para a Geração do SPED FISCAL.");
        if (cnpjCpf.asString().trimmed().isEmpty()) {
            if (perguntar(QStringLiteral("O CNPJ/CPF do Fornecedor não foi Informado.") +
                              (sped ? obrigatorioSped : QString()) +
                              QStringLiteral(" Desejas Informar o CNPJ/CPF do Fornecedor ?"),
                          edtcnpj_cpf))
                return false;
        } else if (numero.tipo == TipoCnpjCpf::Cnpj) {
            // The state registration is looked at only beside a CNPJ. With a CPF the same column
            // passes without a test here.
            const db::Field ie = query1->field(QStringLiteral("IE_RG"));
            if (ie.asString().trimmed().isEmpty()) {
                if (perguntar(QStringLiteral("A Inscrição Estadual do Fornecedor não foi Informado.") +
                                  (sped ? obrigatorioSped : QString()) +
                                  QStringLiteral(" Desejas Informar a Inscrição Estadual do Fornecedor ?"),
                              edtie_rg))
                    return false;
            } else if (!ValidarInscricaoEstadual(cidade ? cidade->estado : QString(),
                                                 ExtrairAlfanumericos(ie.asString()))) {
                // A missing registration can be accepted by the user, but one that fails the rules
                // of the city's state stops the save.
                MensagemAtencao(QStringLiteral("Inscrição Estadual Inválida. Vefique..."));
                focar(edtie_rg);
                return false;
            }
        }
    }
    // vazio is used because the phone fields have an edit mask, whose punctuation alone must not
    // pass for a number.
    if (vazio(query1->field(QStringLiteral("FONE"))) &&
        perguntar(QStringLiteral("Não foi informado número do telefone para o Fornecedor. Deseja cadastrar?"), edtfone))
        return false;
    if (!exigir(QStringLiteral("TIPO_FORNECEDOR"), QStringLiteral("Tipo do Fornecedor"), edttipo_fornecedor))
        return false;
    if (ParametroAtivo(QStringLiteral("OBRIGA_PLANO_CONTAS_FORNECEDOR")) &&
        !exigir(QStringLiteral("PLANO_CONTAS"), QStringLiteral("Plano de Contas"), edtplano_contas))
        return false;
    const db::Field plano = query1->field(QStringLiteral("PLANO_CONTAS"));
    // Applies even where the parameter leaves the account optional: once filled, it has to be
    // accepted as an analytic one.
    if (!vazio(plano)) {
        const QString erro = MensagemPlanoContasNaoAnalitico(*trquery1, plano.asString());
        if (!erro.isEmpty()) {
            MensagemAtencao(erro);
            focar(edtplano_contas);
            return false;
        }
    }
    return true;
}

void Tfrmcad_fornecedor::antesGravar()
{
    // A property still being typed is given up here, not stored along with the supplier.
    dbpropriedade->cancelar();
    if (!query1->isEditing())
        query1->edit();
    // With the parameter off the column keeps what it holds, which for a new supplier is the
    // default 1.
    if (ParametroAtivo(QStringLiteral("GERA_SPED_FISCAL")))
        query1->field(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL")).setValue(QStringLiteral("2"));
    db::Field data = query1->field(QStringLiteral("DATA_CADASTRO"));
    // Only a row taking the next code is dated; a chosen code keeps the date the user gave.
    if (ModoCadastro == 1 && data.isNull())
        data.setValue(AgoraEstacao());
}

// Supplies the return value of CadastrarFornecedorAutomatico. Ordinary saves leave it alone, and
// after several saves in one automatic opening the last code counts.
void Tfrmcad_fornecedor::aposGravar(const QVariant& codigo)
{
    if (automatico_)
        codigoGravadoAutomatico = codigo.toInt();
}

// A supplier used in movements cannot be deleted, so the message sends the user to the inactive
// mark instead.
bool Tfrmcad_fornecedor::podeExcluir()
{
    if (!VerificarRegistroMovimentado(EmpresaAtual, query1->field(QStringLiteral("CADASTRO")).asInt(),
                                      QStringLiteral("Fornecedor")))
        return true;
    MensagemAtencao(
        QStringLiteral("O registro esta referenciado nas movimentações que utilizam o mesmo. Favor Inativar o registro."));
    return false;
}

// Works in the transaction it is given and not in trquery1, so the deletion of the properties is
// committed or undone together with the rest of that transaction.
void Tfrmcad_fornecedor::excluirDetalhes(db::Transaction& tr)
{
    // The properties go with their supplier, so that a later supplier of the
    // same code does not inherit them.
    dbpropriedade->cancelar();
    db::Query q(tr, QStringLiteral("DELETE FROM IT_FORNECEDOR_PROPRIEDADE WHERE EMPRESA = :EMPRESA AND CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    q.setInt(QStringLiteral("CADASTRO"), query1->field(QStringLiteral("CADASTRO")).asInt());
    q.execute();
}

// ---- Printing ------------------------------------------------------------------------------

void Tfrmcad_fornecedor::imprimir()
{
    const int codigo = ConfirmarImpressaoFicha(*this);
    // Zero means there is nothing to print, and NumeroDocumento is then left untouched.
    if (codigo == 0)
        return;
    // Set before the report runs, since the call at the end passes no code of its own.
    NumeroDocumento = codigo;
    RestaurarTelaAtiva restaurar{windowTitle()};
    // The printing screen is never shown; its button handler is called directly. Being declared
    // after restaurar, it is destroyed first, so the restoring happens when it is already gone.
    Tfrmimprimir_dos_cliente impressao(this);
    impressao.btnficha_fornecedorClick();
}
