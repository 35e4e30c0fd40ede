/*
 * Drives one correction screen for customers and suppliers alike, from a ParteAcertoSped record
 * that says how the two differ. The constructor declares the table and its columns to the base
 * class, then adds the fields and their text setters on query1, the row being edited. A postal
 * code and a city code take separate entry points, but both end in definirCidade, which keeps
 * city, country and their descriptions in step. verificarCampos refuses an incomplete row, and
 * antesGravar marks it "2", so it leaves the "= '1'" condition used by stepping and by the two
 * lookups.
 */
#include "fiscal_books/ucad_parte_acerto_sped_fiscal.h"

#include "frames/cadastros.h"
#include "parties/campos_parte.h"
#include "parties/cnpj_cpf.h"
#include "parties/ucons_cliente.h"
#include "parties/ucons_fornecedor.h"
#include "platform/db/query.h"
#include "services/funcoes_negocio.h"
#include "services/funcoes_texto.h"
#include "services/globais.h"
#include "services/inscricao_estadual.h"
#include "services/mensagens.h"
#include "frames/formularios.h"

namespace {

// verificarCampos compares PAIS with this value: CNPJ/CPF and state registration are demanded only
// when they are equal, so a party from another country passes without them.
constexpr int PaisBrasilAcertoSped = 1058;

// A customer gives 18 columns, with the city's code in CODIGO_CIDADE and its name in CIDADE. A
// supplier gives 16, because there CIDADE is itself the code. That is why gravaNomeCidade must
// stay false whenever colunaCidade is "CIDADE": otherwise the name would be written over the code.
QStringList colunasGravadasAcerto(const ParteAcertoSped& p)
{
    QStringList c{QStringLiteral("NOME"), QStringLiteral("FANTASIA"), QStringLiteral("ENDERECO"),
                  QStringLiteral("NUMERO_ENDERECO"), QStringLiteral("BAIRRO"), QStringLiteral("CEP"), p.colunaCidade};
    if (p.gravaNomeCidade)
        c << QStringLiteral("CIDADE") << QStringLiteral("ESTADO");
    // ACERTO_CADASTRO_SPED_FISCAL has no field on the screen. It is listed because antesGravar
    // sets it and the mark has to reach the row with the other columns.
    c << QStringLiteral("PAIS") << QStringLiteral("CNPJ_CPF") << QStringLiteral("IE_RG") << QStringLiteral("FONE")
      << QStringLiteral("FAX") << QStringLiteral("CELULAR") << QStringLiteral("INATIVO")
      << QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL") << QStringLiteral("PARTICIPANTE_SPED_FISCAL");
    return c;
}

DeclaracaoCadastro declaracaoAcertoParte(const ParteAcertoSped& p, const QString& rotuloNome)
{
    DeclaracaoCadastro d;
    d.tabela = p.tabela;
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = rotuloNome;
    d.exigenciaDescricao = QStringLiteral("Nome do ") + p.parte;
    d.campos = colunasGravadasAcerto(p);
    d.somenteAlteracao = true;
    d.abreComConsulta = false;
    d.commitRetaining = true;
    // The lookup is named by its class name as text, which the compiler does not check. Renaming a
    // Tfrmcons_ class below also means changing the string its register's constructor passes.
    d.classeConsulta = p.consulta;
    // The name is built from the table, giving IDXNOME_CLIENTE or IDXNOME_FORNECEDOR.
    d.indiceNome = QStringLiteral("IDXNOME_") + p.tabela;
    // Stepping and the lookup pass only over the rows still to be reviewed.
    d.condicaoPassos = QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL = '1'");
    return d;
}

// The parties' own lookup, limited to the rows still to be reviewed.
DeclaracaoConsulta consultaAcerto(DeclaracaoConsulta d, const QString& titulo)
{
    // d came in by value, so these changes stay in this copy and the ordinary lookup keeps its own
    // title and conditions.
    d.titulo = titulo;
    d.leFiltro = false;
    d.temNovo = false;
    // With an alias such as C the text becomes C.ACERTO_CADASTRO_SPED_FISCAL = '1'; without one
    // the bare column is used, as a leading dot would be invalid SQL.
    const QString coluna = (d.apelido.isEmpty() ? QString() : d.apelido + QLatin1Char('.')) +
                           QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL = '1'");
    // The lambda holds its own copy of the text because it runs after this function has returned.
    // The assignment replaces any condicoes the declaration brought, and the leading AND means the
    // text can only follow an existing condition.
    d.condicoes = [coluna] { return CondicoesConsulta{QStringLiteral(" AND ") + coluna, {}}; };
    return d;
}

} // namespace

// The base class is initialised before parte_, so declaracaoAcertoParte still reads a full parte;
// the move comes afterwards. From there on the body must use parte_, since parte has been emptied.
TelaAcertoParteSped::TelaAcertoParteSped(const QString& nomeFormulario, const QString& titulo, const QString& rotuloNome,
                                         ParteAcertoSped parte, QWidget* parent)
    : TfrmCadastroBase(nomeFormulario, titulo, declaracaoAcertoParte(parte, rotuloNome), parent)
    , parte_(std::move(parte))
{
    edtdescricao->setObjectName(QStringLiteral("edtNome"));
    edtparticipante_sped_fiscal = adicionarTexto(QStringLiteral("Cód. SPED"), QStringLiteral("PARTICIPANTE_SPED_FISCAL"));
    // The code is assigned by antesGravar and never typed, so the field is shown but can take
    // neither text nor focus.
    edtparticipante_sped_fiscal->setReadOnly(true);
    edtparticipante_sped_fiscal->setFocusPolicy(Qt::NoFocus);
    edtparticipante_sped_fiscal->setMaximumWidth(110);
    edtsobrenome = adicionarTexto(QStringLiteral("Fantasia / Sobrenome"), QStringLiteral("FANTASIA"));
    edtcnpj_cpf = adicionarTexto(QStringLiteral("CNPJ / CPF"), QStringLiteral("CNPJ_CPF"));
    edtcnpj_cpf->setMaximumWidth(170);
    saidaCnpjCpf_ = new SaidaCampoCnpjCpf(*this, edtcnpj_cpf, QStringLiteral("CNPJ_CPF"));
    // The search covers this party's own table alone: a customer sharing a number with a supplier
    // is not reported here. With no other holder found, nothing happens.
    saidaCnpjCpf_->duplicado = [this](const QString& numero) {
        if (const auto dono = OutraParteComCnpjCpf(*this, parte_.tabela, numero))
            AbrirParteComCnpjCpf(*this, *dono, numero, parte_.parteFrase, true);
    };
    edtie_rg = adicionarTexto(QStringLiteral("IE/RG"), QStringLiteral("IE_RG"));
    edtie_rg->setMaximumWidth(170);
    edtfone = adicionarTexto(QStringLiteral("Fone"), QStringLiteral("FONE"));
    edtfax = adicionarTexto(QStringLiteral("Fax"), QStringLiteral("FAX"));
    edtcelular = adicionarTexto(QStringLiteral("Celular"), QStringLiteral("CELULAR"));
    for (ui::DataLineEdit* fone : {edtfone, edtfax, edtcelular}) {
        fone->setEditMask(MascaraFone);
        fone->setMaximumWidth(170);
    }
    edtendereco = adicionarTexto(QStringLiteral("Endereço"), QStringLiteral("ENDERECO"));
    edtnumero_endereco = adicionarTexto(QStringLiteral("Numero"), QStringLiteral("NUMERO_ENDERECO"));
    edtnumero_endereco->setMaximumWidth(110);
    edtbairro = adicionarTexto(QStringLiteral("Bairro"), QStringLiteral("BAIRRO"));
    // The field stores what cepInformado returns, not the text received, so a refused postal code
    // leaves it null. The same call may also have changed the city and country.
    edtcep = AdicionarCampoCep(*this, QStringLiteral("Cep"), QStringLiteral("CEP"), [this](const QString& cep) {
        if (!query1->isEditing())
            query1->edit();
        query1->field(QStringLiteral("CEP")).setValue(cepInformado(cep));
    });
    // Typed text takes the same route as the callback above, so both ways of entering a postal
    // code obey the same rules.
    query1->setTextSetter(QStringLiteral("CEP"), [this](db::Field, const QString& texto) { return cepInformado(texto); });

    CampoReferencia cidade;
    cidade.cadastro = cadastros::cidade();
    cidade.coluna = parte_.colunaCidade;
    cidade.rotulo = QStringLiteral("Cidade");
    cidade.textoPesquisaDescricao = false;
    // A null choice becomes empty text and is handled like a typed blank. No edit() is needed
    // here, because cidadeDigitada reaches definirCidade, which opens the row for editing before
    // setValue runs.
    cidade.aoEscolher = [this](const QVariant& codigo) {
        query1->field(parte_.colunaCidade).setValue(cidadeDigitada(codigo.isNull() ? QString() : codigo.toString()));
    };
    edtcidade = adicionarReferencia(cidade);
    edtcidade->descriptionEdit()->setObjectName(QStringLiteral("edtnome_cidade"));
    query1->setTextSetter(parte_.colunaCidade, [this](db::Field, const QString& texto) { return cidadeDigitada(texto); });

    edtpais = AdicionarCampoPais(*this);
    cbinativo = adicionarMarcador(QStringLiteral("Inativo"), QStringLiteral("INATIVO"));
    // The casts give the braced list one element type; the fields are of different classes and the
    // loop would not compile without them. CNPJ/CPF and IE/RG are not marked because whether they
    // are required depends on the country and on the length of the number.
    for (QWidget* w : {static_cast<QWidget*>(edtdescricao), static_cast<QWidget*>(edtendereco),
                       static_cast<QWidget*>(edtcidade), static_cast<QWidget*>(edtpais)})
        marcarObrigatorio(w);
    montar();
}

void TelaAcertoParteSped::screenShown()
{
    // The base runs first, so that the value given to TelaAtual below is the one that remains.
    TfrmCadastroBase::screenShown();
    // The history of the party's own register receives the corrections.
    TelaAtual = CodigoTelaSistema(parte_.telaHistorico);
}

// Writes everything that follows from a city; without a city it clears the same fields. comCodigo
// is false when the call comes from the city's own setter, whose return value supplies the code.
void TelaAcertoParteSped::definirCidade(const std::optional<CidadeEndereco>& cidade, bool comCodigo)
{
    if (!query1->isEditing())
        query1->edit();
    // Writing the code when called from cidadeDigitada would set the column from inside its own
    // text setter.
    if (comCodigo)
        query1->field(parte_.colunaCidade).setValue(cidade ? QVariant(cidade->codigo) : QVariant());
    if (parte_.gravaNomeCidade) {
        query1->field(QStringLiteral("CIDADE")).setValue(cidade ? QVariant(cidade->nome) : QVariant());
        query1->field(QStringLiteral("ESTADO")).setValue(cidade ? QVariant(cidade->estado) : QVariant());
    }
    query1->field(QStringLiteral("PAIS")).setValue(cidade ? db::codeOrNull(cidade->pais) : QVariant());
    // The descriptions are set by hand here, so the screen shows the new city and country at once,
    // or blanks when there is none.
    edtcidade->setDescriptionText(cidade ? cidade->nome : QString());
    edtpais->setDescriptionText(cidade ? cidade->nomePais : QString());
}

// Returns the value to store in CEP and adjusts the city on the way. An accepted code that brings
// a city replaces the city, one that brings none leaves it alone, and a refused code returns null.
// The clearing comes after the first definirCidade, so it wins if both run.
QVariant TelaAcertoParteSped::cepInformado(const QString& cep)
{
    const Endereco e = CepDigitadoNaTela(*trquery1, windowTitle(), cep);
    if (e.cidade)
        definirCidade(e.cidade, true);
    if (e.cep.isEmpty()) {
        // A postal code that names no city is not kept, nor the city and
        // country it contradicts; a blank one leaves the city alone.
        if (TemDigitos(cep))
            definirCidade(std::nullopt, true);
        return QVariant();
    }
    return e.cep;
}

// Looks up the typed city together with the postal code already on the row. The caller stores the
// returned code; an unknown or blank city returns null, and definirCidade has by then cleared the
// country and, for customers, the name and state.
QVariant TelaAcertoParteSped::cidadeDigitada(const QString& texto)
{
    const std::optional<CidadeEndereco> cidade =
        CidadeDigitadaNaTela(*trquery1, query1->field(QStringLiteral("CEP")).asString(), texto);
    definirCidade(cidade, false);
    return cidade ? QVariant(cidade->codigo) : QVariant();
}

// Stops at the first failure, so the user gets one message at a time with the focus on the field
// concerned. CampoTextoObrigatorio returns true when the value is missing, hence the refusal
// inside each if.
bool TelaAcertoParteSped::verificarCampos()
{
    auto recusar = [](QWidget* campo) {
        focar(campo);
        return false;
    };
    // Trimming makes a value of blanks count as missing.
    auto valor = [this](const char* coluna) { return query1->field(QString::fromLatin1(coluna)).asString().trimmed(); };
    if (CampoTextoObrigatorio(valor("NOME"), QStringLiteral("Nome do ") + parte_.parte))
        return recusar(edtdescricao);
    if (CampoTextoObrigatorio(valor("ENDERECO"), QStringLiteral("Endereço do ") + parte_.parte))
        return recusar(edtendereco);
    const QString cidade = query1->field(parte_.colunaCidade).asString().trimmed();
    if (CampoTextoObrigatorio(cidade, QStringLiteral("Cidade do ") + parte_.parte))
        return recusar(edtcidade);
    LeitorEnderecoBanco leitor(*trquery1);
    // The city may not be found, in which case dadosCidade is empty and the checks below receive
    // empty text for name and state.
    const std::optional<CidadeEndereco> dadosCidade = leitor.cidade(cidade.toInt());
    const QString cep = valor("CEP");
    // The postal code is optional: one without digits skips the check, while one with digits must
    // agree with the city.
    if (TemDigitos(cep)) {
        const QString erro = VerificarCepDaCidade(leitor, cep, cidade.toInt(), dadosCidade ? dadosCidade->nome : QString(),
                                                  dadosCidade ? dadosCidade->estado : QString());
        if (!erro.isEmpty()) {
            MensagemAtencao(erro);
            return recusar(edtcep);
        }
    }
    if (CampoTextoObrigatorio(valor("PAIS"), QStringLiteral("País do ") + parte_.parte))
        return recusar(edtpais);
    if (query1->field(QStringLiteral("PAIS")).asInt() == PaisBrasilAcertoSped) {
        if (CampoTextoObrigatorio(valor("CNPJ_CPF"), QStringLiteral("CNPJ/CPF do ") + parte_.parte))
            return recusar(edtcnpj_cpf);
        if (!CnpjCpfAceitoAoGravar(*this, edtcnpj_cpf, parte_.tabela, parte_.parteFrase, true))
            return false;
        // Punctuation is removed before counting. A company number in the form 00.000.000/0000-00
        // leaves 14 digits and needs a state registration; a personal one in the form
        // 000.000.000-00 leaves 11 and does not.
        if (ExtrairDigitos(valor("CNPJ_CPF")).size() == 14) {
            if (CampoTextoObrigatorio(valor("IE_RG"), QStringLiteral("Inscrição Estadual do ") + parte_.parte))
                return recusar(edtie_rg);
            // An exempt company states it so.
            const QString ie = ExtrairAlfanumericos(valor("IE_RG")).toUpper();
            // The text was upper-cased above, so "isento" also passes. Anything else is checked
            // against the state of the city, not against a state typed by the user.
            if (ie != QLatin1String("ISENTO") &&
                !ValidarInscricaoEstadual(dadosCidade ? dadosCidade->estado : QString(), ie)) {
                MensagemAtencao(QStringLiteral("Inscrição Estadual Inválida. Vefique..."));
                return recusar(edtie_rg);
            }
        }
    }
    return true;
}

void TelaAcertoParteSped::antesGravar()
{
    query1->field(QStringLiteral("ACERTO_CADASTRO_SPED_FISCAL")).setValue(QStringLiteral("2"));
    // The city's name and state kept on the row follow its code.
    if (parte_.gravaNomeCidade) {
        // The city is read again from its code, so a customer's stored name and state are
        // refreshed even if the city was not touched. If the code finds nothing, the stored texts
        // stay as they are.
        const std::optional<CidadeEndereco> cidade =
            LeitorEnderecoBanco(*trquery1).cidade(query1->field(parte_.colunaCidade).asInt());
        if (cidade) {
            query1->field(QStringLiteral("CIDADE")).setValue(cidade->nome);
            query1->field(QStringLiteral("ESTADO")).setValue(cidade->estado);
        }
    }
    // A row without its participant code gets one: the file names it by it.
    if (query1->field(QStringLiteral("PARTICIPANTE_SPED_FISCAL")).asInt() <= 0) {
        // A customer passes its own code along, a supplier passes 0. A result of zero or less is
        // not stored, and the row is saved without a participant code.
        const int codigo = ObterParticipanteSped(EmpresaAtual, query1->field(QStringLiteral("CNPJ_CPF")).asString(),
                                                 parte_.tabela == QLatin1String("CLIENTE") ? codigoDigitado() : 0);
        if (codigo > 0)
            query1->field(QStringLiteral("PARTICIPANTE_SPED_FISCAL")).setValue(codigo);
    }
}

// The braces fill ParteAcertoSped by position. Most members are strings, so reordering them in the
// struct would still compile and put the values in the wrong places.
Tfrmcad_cliente_acerto_sped_fiscal::Tfrmcad_cliente_acerto_sped_fiscal(QWidget* parent)
    : TelaAcertoParteSped(QStringLiteral("frmcad_cliente_acerto_sped_fiscal"),
                          QStringLiteral("Acerto do Cadastro dos Clientes (SPED FISCAL)"),
                          QStringLiteral("Razão Social / Nome do Cliente"),
                          {QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), QStringLiteral("cliente"),
                           QStringLiteral("CODIGO_CIDADE"), true, QStringLiteral("frmcad_cliente"),
                           QStringLiteral("Tfrmcons_cliente_acerto_sped_fiscal")},
                          parent)
{
}

// The false goes with "CIDADE": this table keeps the city's code in that column and no copy of its
// name or state is written.
Tfrmcad_fornecedor_acerto_sped_fiscal::Tfrmcad_fornecedor_acerto_sped_fiscal(QWidget* parent)
    : TelaAcertoParteSped(QStringLiteral("frmcad_fornecedor_acerto_sped_fiscal"),
                          QStringLiteral("Acerto do Cadastro dos Fornecedores (SPED FISCAL)"),
                          QStringLiteral("Razão Social / Nome do Fornecedor"),
                          {QStringLiteral("FORNECEDOR"), QStringLiteral("Fornecedor"), QStringLiteral("fornecedor"),
                           QStringLiteral("CIDADE"), false, QStringLiteral("frmcad_fornecedor"),
                           QStringLiteral("Tfrmcons_fornecedor_acerto_sped_fiscal")},
                          parent)
{
}

// Starts from the customer lookup's own declaration, so later changes to its columns show up here
// too; only what consultaAcerto sets differs.
Tfrmcons_cliente_acerto_sped_fiscal::Tfrmcons_cliente_acerto_sped_fiscal(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_cliente_acerto_sped_fiscal"),
                       consultaAcerto(Tfrmcons_cliente::declaracao(),
                                      QStringLiteral("Consulta de Clientes (Acerto do SPED FISCAL)")),
                       parent)
{
    resize(1010, 500);
}

Tfrmcons_fornecedor_acerto_sped_fiscal::Tfrmcons_fornecedor_acerto_sped_fiscal(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_fornecedor_acerto_sped_fiscal"),
                       consultaAcerto(Tfrmcons_fornecedor::declaracao(),
                                      QStringLiteral("Consulta de Fornecedores (Acerto do SPED FISCAL)")),
                       parent)
{
    resize(1010, 500);
}
