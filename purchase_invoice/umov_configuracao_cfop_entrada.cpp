#include "purchase_invoice/umov_configuracao_cfop_entrada.h"
#include "platform/ui/screen.h"

#include "fiscal_tables/cadastros_icms.h"
#include "frames/formularios.h"
#include "platform/db/query.h"
#include "platform/ui/dialogs.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/parsis.h"
#include "services/udm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace configuracao_cfop_detalhe {

struct ColunaNatureza {
    const char* campo;
    const char* descricao;
    const char* tipo; // the kind of nature the column takes
};
const ColunaNatureza ColunasNatureza[] = {
    {"CFOP_SAIDA", "DESCRICAO_CFOP_SAIDA", "Saída"},
    {"CFOP_ENTRADA", "DESCRICAO_CFOP_ENTRADA", "Entrada"},
    {"CFOP_DEVOLUCAO", "DESCRICAO_CFOP_DEVOLUCAO", "Entrada"},
    {"CFOP_DEVOLUCAO_COMPRA", "DESC_CFOP_DEVOLUCAO_COMPRA", "Saída"},
};

const ColunaNatureza* Coluna(const QString& campo)
{
    for (const ColunaNatureza& c : ColunasNatureza)
        if (campo == QLatin1String(c.campo))
            return &c;
    return nullptr;
}

} // namespace configuracao_cfop_detalhe

using namespace configuracao_cfop_detalhe;

Tfrmmov_configuracao_cfop_entrada::Tfrmmov_configuracao_cfop_entrada(QWidget* parent)
    : ui::Screen(QStringLiteral("frmmov_configuracao_cfop_entrada"), parent)
{
    setWindowTitle(QStringLiteral("Configuração da CFOP de Entrada"));
    TituloTelaAtiva = windowTitle();
    AbrirParametrosEmpresa();
    trconfiguracao = std::make_unique<db::Transaction>(dm->Interbase,
                                                       db::readCommittedNoWait());
    trconfiguracao->start();

    auto* raiz = new QVBoxLayout(this);
    dbconfiguracao_cfop_entrada = new GradeDetalhe(*trconfiguracao, this);
    auto* g = dbconfiguracao_cfop_entrada;
    g->setObjectName(QStringLiteral("dbconfiguracao_cfop_entrada"));
    g->perguntaExclusao = QStringLiteral("Deseja realmente excluir o registro?");
    g->dados.setSelectSql(QStringLiteral(
        "SELECT C.EMPRESA, C.NUMERO, C.CFOP_SAIDA, C.DESCRICAO_CFOP_SAIDA, C.CFOP_ENTRADA, C.DESCRICAO_CFOP_ENTRADA, "
        "C.CFOP_DEVOLUCAO, C.DESCRICAO_CFOP_DEVOLUCAO, C.CFOP_DEVOLUCAO_COMPRA, C.DESC_CFOP_DEVOLUCAO_COMPRA "
        "FROM CONFIG_CFOP_ENTRADA C WHERE C.EMPRESA = :EMPRESA ORDER BY C.NUMERO"));
    g->dados.setInsertSql(QStringLiteral(
        "INSERT INTO CONFIG_CFOP_ENTRADA (EMPRESA, NUMERO, CFOP_SAIDA, DESCRICAO_CFOP_SAIDA, CFOP_ENTRADA, "
        "DESCRICAO_CFOP_ENTRADA, CFOP_DEVOLUCAO, DESCRICAO_CFOP_DEVOLUCAO, CFOP_DEVOLUCAO_COMPRA, "
        "DESC_CFOP_DEVOLUCAO_COMPRA) VALUES (:EMPRESA, :NUMERO, :CFOP_SAIDA, :DESCRICAO_CFOP_SAIDA, :CFOP_ENTRADA, "
        ":DESCRICAO_CFOP_ENTRADA, :CFOP_DEVOLUCAO, :DESCRICAO_CFOP_DEVOLUCAO, :CFOP_DEVOLUCAO_COMPRA, "
        ":DESC_CFOP_DEVOLUCAO_COMPRA)"));
    g->dados.setModifySql(QStringLiteral(
        "UPDATE CONFIG_CFOP_ENTRADA SET CFOP_SAIDA = :CFOP_SAIDA, DESCRICAO_CFOP_SAIDA = :DESCRICAO_CFOP_SAIDA, "
        "CFOP_ENTRADA = :CFOP_ENTRADA, DESCRICAO_CFOP_ENTRADA = :DESCRICAO_CFOP_ENTRADA, CFOP_DEVOLUCAO = "
        ":CFOP_DEVOLUCAO, DESCRICAO_CFOP_DEVOLUCAO = :DESCRICAO_CFOP_DEVOLUCAO, CFOP_DEVOLUCAO_COMPRA = "
        ":CFOP_DEVOLUCAO_COMPRA, DESC_CFOP_DEVOLUCAO_COMPRA = :DESC_CFOP_DEVOLUCAO_COMPRA "
        "WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO"));
    g->dados.setDeleteSql(
        QStringLiteral("DELETE FROM CONFIG_CFOP_ENTRADA WHERE EMPRESA = :OLD_EMPRESA AND NUMERO = :OLD_NUMERO"));
    g->dados.onNewRecord = [](db::RecordSet& r) { r.field(QStringLiteral("EMPRESA")).setInt(EmpresaAtual); };
    g->numerarAoGravar(QStringLiteral("NUMERO"), [this] {
        db::Query q(*trconfiguracao,
                    QStringLiteral("SELECT COALESCE(MAX(NUMERO), 0) + 1 FROM CONFIG_CFOP_ENTRADA WHERE EMPRESA = :E"));
        q.setInt(QStringLiteral("E"), EmpresaAtual);
        q.open();
        return q.field(0).asInt();
    });
    for (const ColunaNatureza& c : ColunasNatureza) {
        const QString campo = QString::fromLatin1(c.campo);
        g->dados.setTextSetter(campo, [this, campo](db::Field, const QString& texto) {
            return definirNatureza(campo, texto);
        });
    }
    g->dados.beforePost = [](db::RecordSet& r) {
        for (const char* c : {"CFOP_SAIDA", "DESCRICAO_CFOP_SAIDA", "CFOP_ENTRADA", "DESCRICAO_CFOP_ENTRADA"})
            if (r.field(QString::fromLatin1(c)).asString().trimmed().isEmpty()) {
                MensagemAtencao(QStringLiteral("Informe a CFOP de Saída e a CFOP de Entrada."));
                throw ui::SilentAbort();
            }
    };
    g->linhaIntocada = [](const db::RecordSet& r) {
        for (const ColunaNatureza& c : ColunasNatureza)
            if (!r.field(QString::fromLatin1(c.campo)).asString().trimmed().isEmpty())
                return false;
        return true;
    };
    g->definirColunas({
        {QStringLiteral("CFOP_SAIDA"), QStringLiteral("Saída"), 60},
        {QStringLiteral("DESCRICAO_CFOP_SAIDA"), QStringLiteral("Descrição da CFOP de Saída"), 150, {}, {}, {}, {}, true},
        {QStringLiteral("CFOP_ENTRADA"), QStringLiteral("Entrada"), 60},
        {QStringLiteral("DESCRICAO_CFOP_ENTRADA"), QStringLiteral("Descrição da CFOP de Entrada"), 150, {}, {}, {}, {},
         true},
        {QStringLiteral("CFOP_DEVOLUCAO"), QStringLiteral("Dev. Venda"), 60},
        {QStringLiteral("DESCRICAO_CFOP_DEVOLUCAO"), QStringLiteral("Descrição da CFOP de Devolução de Venda"), 250, {},
         {}, {}, {}, true},
        {QStringLiteral("CFOP_DEVOLUCAO_COMPRA"), QStringLiteral("Dev. Compra"), 70},
        {QStringLiteral("DESC_CFOP_DEVOLUCAO_COMPRA"), QStringLiteral("Descrição da CFOP de Devolução de Compra"), 250, {},
         {}, {}, {}, true},
    });
    const auto pesquisa = [this] {
        return PesquisarCodigoGrade(windowTitle(), QStringLiteral("Tfrmcons_natureza_operacao"),
                                    QStringLiteral("IDXDESCRICAO_NATUREZA"), 10);
    };
    const auto cadastro = [this] {
        AbrirFormulario(QStringLiteral("Tfrmcad_natureza_operacao"), nullptr, true);
        TituloTelaAtiva = windowTitle();
        return QString();
    };
    g->colunaCodigo(QStringLiteral("CFOP_SAIDA"), pesquisa, cadastro);
    g->colunaCodigo(QStringLiteral("CFOP_ENTRADA"), pesquisa, cadastro);
    g->colunasPuladas = {QStringLiteral("DESCRICAO_CFOP_SAIDA"), QStringLiteral("DESCRICAO_CFOP_ENTRADA"),
                         QStringLiteral("DESCRICAO_CFOP_DEVOLUCAO"), QStringLiteral("DESC_CFOP_DEVOLUCAO_COMPRA")};
    g->pularAoEntrar = true;
    raiz->addWidget(g, 1);

    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    btnsair = new QPushButton(QStringLiteral("&Sair"), this);
    btnsair->setObjectName(QStringLiteral("btnsair"));
    linha->addWidget(btnsair);
    raiz->addLayout(linha);
    connect(btnsair, &QPushButton::clicked, this, &QWidget::close);
    ui::Screen::declareButtonRole(btnsair, ui::Screen::ButtonRole::ClosesWindow);
    // Enter in the entry column of an empty new row at the end (no exit
    // nature) leaves for "Sair".
    g->colunaSaida = QStringLiteral("CFOP_ENTRADA");
    g->colunaChave = QStringLiteral("CFOP_SAIDA");
    g->destinoSaida = btnsair;
    g->definirTeclas(keys());
    resize(1100, 420);
}

Tfrmmov_configuracao_cfop_entrada::~Tfrmmov_configuracao_cfop_entrada() = default;

void Tfrmmov_configuracao_cfop_entrada::reabrir()
{
    if (!trconfiguracao->isActive())
        trconfiguracao->start();
    dbconfiguracao_cfop_entrada->reabrir([](db::Query& q) { q.setInt(QStringLiteral("EMPRESA"), EmpresaAtual); });
}

void Tfrmmov_configuracao_cfop_entrada::screenShown()
{
    reabrir();
    dbconfiguracao_cfop_entrada->setFocus();
}

bool Tfrmmov_configuracao_cfop_entrada::screenMayClose()
{
    return FecharComEntradaPendente(*this);
}

void Tfrmmov_configuracao_cfop_entrada::screenClosing()
{
    dbconfiguracao_cfop_entrada->cancelar();
    if (trconfiguracao->isActive())
        trconfiguracao->commit();
}

QVariant Tfrmmov_configuracao_cfop_entrada::definirNatureza(const QString& campo, const QString& codigo)
{
    const ColunaNatureza* c = Coluna(campo);
    db::EditableDataset& d = dbconfiguracao_cfop_entrada->dados;
    const QString descricao = QString::fromLatin1(c->descricao);
    const auto limpar = [&] {
        d.field(descricao).setNull();
        return QVariant();
    };
    const QString texto = codigo.trimmed();
    if (texto.isEmpty())
        return limpar();
    db::Query q(*trconfiguracao, QStringLiteral("SELECT CADASTRO, DESCRICAO, TIPO FROM NATUREZA_OPERACAO WHERE EMPRESA = "
                                                ":E AND CADASTRO = :C"));
    q.setInt(QStringLiteral("E"), EmpresaAtual);
    q.setString(QStringLiteral("C"), texto);
    q.open();
    if (q.isEmpty() || q.field(0).asString().trimmed().isEmpty())
        return limpar();
    const QString cadastro = q.field(0).asString().trimmed();
    const QString tipo = QString::fromUtf8(c->tipo);
    if (q.field(2).asString().trimmed() != tipo) {
        MensagemAtencao(QStringLiteral("A CFOP %1 não é do tipo \"%2\". Verifique...").arg(cadastro, tipo));
        return limpar();
    }
    if (campo == QLatin1String("CFOP_SAIDA")) {
        db::Query o(*trconfiguracao, QStringLiteral("SELECT COUNT(*) FROM CONFIG_CFOP_ENTRADA WHERE EMPRESA = :E AND "
                                                    "CFOP_SAIDA = :C AND NUMERO IS DISTINCT FROM :N"));
        o.setInt(QStringLiteral("E"), EmpresaAtual);
        o.setString(QStringLiteral("C"), cadastro);
        const db::Field numero = d.field(QStringLiteral("NUMERO"));
        o.setValue(QStringLiteral("N"), numero.isNull() ? QVariant() : QVariant(numero.asInt()));
        o.open();
        if (o.field(0).asInt() > 0) {
            MensagemAtencao(QStringLiteral("CFOP de saída já configurado."));
            return limpar();
        }
    }
    d.field(descricao).setString(q.field(1).asString());
    return cadastro;
}
