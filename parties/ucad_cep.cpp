#include "parties/ucad_cep.h"

#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "parties/estados.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"

#include <QComboBox>

namespace {

DeclaracaoCadastro declaracaoCep()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CEP");
    d.porEmpresa = false;
    d.tipoCodigo = TipoCodigoCadastro::Texto;
    d.tamanhoCodigo = 10;
    d.mascaraCodigo = QStringLiteral("##.###-###;1;_");
    d.descricao = QStringLiteral("CIDADE"); // the history reference: city ( postal code )
    d.rotuloCodigoObrigatorio = QStringLiteral("Código do CEP");
    d.classeConsulta = QStringLiteral("Tfrmcons_cep");
    d.indiceNome = QStringLiteral("IDXCIDADE_CEP");
    d.textoPesquisaDescricao = false;
    d.tamanhoRespostaAbertura = 10;
    d.tamanhoRespostaPesquisa = 10;
    d.campos = {QStringLiteral("CODIGO_CIDADE"), QStringLiteral("CIDADE"), QStringLiteral("ESTADO")};
    return d;
}

// The stored city row: name and state.
std::optional<QPair<QString, QString>> lerCidade(db::Transaction& tr, const QVariant& cidade)
{
    if (cidade.isNull() || !cidade.isValid())
        return std::nullopt;
    db::Query q(tr, QStringLiteral("SELECT NOME, ESTADO FROM CIDADE WHERE CADASTRO = :CADASTRO"));
    q.setInt(QStringLiteral("CADASTRO"), cidade.toInt());
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    return QPair<QString, QString>(q.field(0).asString(), q.field(1).asString().trimmed());
}

} // namespace

QString AbrirCadastroCep(const QString& cep, AberturaCep abertura)
{
    CepInformado = cep.trimmed().toUpper();
    IncluirCepInformado = abertura == AberturaCep::Incluir;
    AlterarCepInformado = abertura == AberturaCep::Alterar;
    struct Limpar {
        ~Limpar() { IncluirCepInformado = AlterarCepInformado = false; }
    } limpar;
    AbrirFormulario(QStringLiteral("Tfrmcad_cep"), nullptr, true);
    if (CepInformado.isEmpty())
        return {};
    db::Transaction tr(dm->Interbase);
    tr.start();
    db::Query q(tr, QStringLiteral("SELECT CADASTRO FROM CEP WHERE CADASTRO = :CADASTRO"));
    q.setString(QStringLiteral("CADASTRO"), CepInformado);
    q.open();
    const bool gravado = !q.isEmpty();
    q.close();
    tr.commit();
    return gravado ? CepInformado : QString();
}

Tfrmcad_cep::Tfrmcad_cep(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_cep"), QStringLiteral("Cadastro de Cep..."), declaracaoCep(), parent)
{
    AbrirParametrosEmpresa();

    CampoReferencia cidade;
    cidade.cadastro = cadastros::cidade();
    cidade.coluna = QStringLiteral("CODIGO_CIDADE");
    cidade.rotulo = QStringLiteral("Cidade");
    cidade.indiceAposPesquisa = QStringLiteral("IDXNOME_CIDADE");
    cidade.aposLer = [this](const QVariant& codigo) { mostrarEstadoCidade(codigo); };
    edtcodigo_cidade = adicionarReferencia(cidade);
    edtcodigo_cidade->descriptionEdit()->setObjectName(QStringLiteral("edtnome_cidade"));

    cbestado = new QComboBox(this);
    cbestado->setObjectName(QStringLiteral("cbestado"));
    cbestado->addItems(SiglasEstados());
    cbestado->setCurrentIndex(-1);
    cbestado->setEnabled(false);
    adicionarCampo(QStringLiteral("Estado"), cbestado);

    exigirTexto(edtcodigo_cidade, QStringLiteral("Código Cidade"), QStringLiteral("CODIGO_CIDADE"));

    declareAction(QStringLiteral("ajuda_teclas"), {[this](ui::Trigger) {
                                                       RestaurarTelaAtiva restaurar{windowTitle()};
                                                       AbrirFormulario(QStringLiteral("Tfrmajuda_tecla_funcao"),
                                                                       nullptr, true);
                                                   },
                                                   nullptr, Qt::Key_F1});
}

void Tfrmcad_cep::mostrarEstadoCidade(const QVariant& cidade)
{
    const auto linha = lerCidade(*trquery1, cidade);
    cbestado->setCurrentIndex(linha ? cbestado->findText(linha->second) : -1);
}

bool Tfrmcad_cep::cepGravado(const QString& cep)
{
    trquery1->ensureActive();
    db::Query q(*trquery1, QStringLiteral("SELECT 1 FROM CEP WHERE CADASTRO = :CADASTRO"));
    q.setString(QStringLiteral("CADASTRO"), cep);
    q.open();
    return !q.isEmpty();
}

void Tfrmcad_cep::screenShown()
{
    // A postal code handed over is opened, not looked up.
    if (IncluirCepInformado || AlterarCepInformado)
        PermiteNovoCadastro = false;
    TfrmCadastroBase::screenShown();
}

void Tfrmcad_cep::iniciarRegistro()
{
    const QString cep = CepInformado.trimmed().toUpper();
    if (IncluirCepInformado) {
        // Handed as not stored: a new row that keeps it.
        carregar(cep);
    } else if (AlterarCepInformado) {
        if (cepGravado(cep)) {
            carregar(cep);
        } else {
            MensagemAtencao(QStringLiteral("O Sistema Não Conseguiu Localizar o Cadastro do CEP ") + CepInformado);
            limpar();
        }
    } else {
        limpar();
    }
}

void Tfrmcad_cep::antesGravar()
{
    // The copies are the city's name and state as they are now.
    const auto linha = lerCidade(*trquery1, query1->field(QStringLiteral("CODIGO_CIDADE")).value());
    if (!query1->isEditing())
        query1->edit();
    query1->field(QStringLiteral("CIDADE")).setValue(linha ? QVariant(linha->first) : QVariant());
    query1->field(QStringLiteral("ESTADO")).setValue(linha ? QVariant(linha->second) : QVariant());
}
