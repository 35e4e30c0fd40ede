#include "products/classificacao.h"

#include "frames/formularios.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "products/estrutura_codigo.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

DeclaracaoCadastro DeclaracaoClassificacao(const MembroClassificacao& m)
{
    DeclaracaoCadastro d;
    d.tabela = QString::fromUtf8(m.tabela);
    d.chave = QString::fromUtf8(m.chave);
    d.porEmpresa = m.porEmpresa;
    d.tipoCodigo = m.tipo;
    d.tamanhoCodigo = m.tamanhoCodigo;
    d.codigoZeroValido = m.codigoZero;
    d.rotuloDescricao = QString::fromUtf8(m.rotuloDescricao);
    d.exigenciaDescricao = QString::fromUtf8(m.exigenciaDescricao);
    d.rotuloCodigoObrigatorio = QString::fromUtf8(m.exigenciaCodigo);
    d.classeConsulta = QString::fromUtf8(m.consulta);
    d.indiceNome = QString::fromUtf8(m.indice);
    d.textoPesquisaDescricao = m.textoPesquisaDescricao;
    d.tamanhoRespostaAbertura = m.tamanhoResposta;
    d.tamanhoRespostaPesquisa = m.tamanhoResposta;
    d.mascaraCodigo = QString::fromUtf8(m.mascara);
    d.campos = QString::fromUtf8(m.campos).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    d.camposLeitura = QString::fromUtf8(m.camposLeitura).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (m.pai) {
        d.colunaPai = QString::fromUtf8(m.pai->coluna);
        d.cadastroPai = m.pai->cadastro();
        d.rotuloPai = QString::fromUtf8(m.pai->rotulo);
        d.rotuloDescricaoPai = QString::fromUtf8(m.pai->rotuloDescricao);
        d.exigenciaPai = QString::fromUtf8(m.pai->exigencia);
        d.observacaoPai = QString::fromUtf8(m.pai->observacao);
        d.classeConsultaGeral = QString::fromUtf8(m.pai->consultaGeral);
    }
    return d;
}

TfrmCadastroClassificacao::TfrmCadastroClassificacao(const MembroClassificacao& membro, QWidget* parent)
    : TfrmCadastroClassificacao(membro, DeclaracaoClassificacao(membro), parent)
{
}

TfrmCadastroClassificacao::TfrmCadastroClassificacao(const MembroClassificacao& membro, DeclaracaoCadastro declaracao,
                                                     QWidget* parent)
    : TfrmCadastroFiscal(NomeFormulario(QString::fromUtf8(membro.classe)), QString::fromUtf8(membro.titulo),
                         std::move(declaracao), parent),
      campoDescricao_(edtdescricao), membro_(membro)
{
    lbCadastro->setText(QString::fromUtf8(membro.rotuloCodigo));
    // Integer codes take digits only: a sign would read as another code.
    if (membro.tipo == TipoCodigoCadastro::Inteiro)
        edtCadastro->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtCadastro));
    for (const auto& [coluna, valor] : membro.padroes)
        padrao(QString::fromUtf8(coluna), QString::fromUtf8(valor));
}

ui::DataMemo* TfrmCadastroClassificacao::adicionarDescricaoMemo(const QString& rotulo)
{
    ui::DataMemo* memo = adicionarMemoMaiusculo(rotulo, declaracao().descricao, {true, false});
    memo->setObjectName(QStringLiteral("medescricao"));
    exigirTexto(memo, QString::fromUtf8(membro_.exigenciaDescricao), declaracao().descricao);
    campoDescricao_ = memo;
    return memo;
}

ui::DataComboBox* TfrmCadastroClassificacao::adicionarLista(const QString& rotulo, const QString& coluna,
                                                            const QStringList& itens)
{
    auto* lista = new ui::DataComboBox(this);
    lista->setObjectName(QStringLiteral("cb") + coluna.toLower());
    lista->setTextItems(itens);
    lista->bind(dsquery, coluna);
    adicionarCampo(rotulo, lista);
    return lista;
}

ui::DataLineEdit* TfrmCadastroClassificacao::adicionarNumero(const QString& rotulo, const QString& coluna,
                                                             const QString& formato)
{
    ui::DataLineEdit* campo = adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
    campo->setDisplayFormat(formato);
    campo->setEditFormat(formato);
    campo->setMaximumWidth(140);
    return campo;
}

QString TfrmCadastroClassificacao::referenciaLog(const QVariant& codigo) const
{
    if (membro_.historico == ReferenciaHistorico::Codigo)
        return QStringLiteral(" ( ") + codigo.toString() + QStringLiteral(" )");
    return TfrmCadastroFiscal::referenciaLog(codigo);
}

int TfrmCadastroClassificacao::contarUso(const UsoClassificacao& uso, const QVariant& codigo)
{
    const QString condicao = QString::fromUtf8(uso.condicao);
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                      .arg(db::Database::quoteIdentifier(QString::fromUtf8(uso.tabela)), condicao);
    if (uso.porEmpresa)
        sql += QStringLiteral(" AND EMPRESA = :EMPRESA");
    QString prefixo;
    if (uso.abaixoDaEstrutura) {
        prefixo = PrefixoDescendentesEstrutura(codigo.toString());
        if (prefixo.isEmpty())
            return 0; // a node of the last level has none below it
    }
    db::Transaction& tr = *trquery1;
    tr.ensureActive();
    db::Query contagem(tr, sql);
    contagem.setValue(QStringLiteral("CODIGO"), codigo);
    if (condicao.contains(QLatin1String(":PAI")))
        contagem.setValue(QStringLiteral("PAI"), paiAtual());
    if (uso.abaixoDaEstrutura)
        contagem.setString(QStringLiteral("PREFIXO"), prefixo);
    if (uso.porEmpresa)
        contagem.setInt(QStringLiteral("EMPRESA"), EmpresaAtual);
    contagem.open();
    return contagem.field(0).asInt();
}

bool TfrmCadastroClassificacao::podeExcluir()
{
    // Codes are drawn as the highest plus one: a row deleted while others
    // still point at it would hand its code, and them, to the next new row.
    const db::Field campo = query1->field(declaracao().chave);
    const QVariant codigo = campo.isNull() ? QVariant() : campo.value();
    for (const UsoClassificacao& uso : membro_.usos) {
        const int n = contarUso(uso, codigo);
        if (n > 0) {
            MensagemAtencao(QStringLiteral("Este registro está sendo utilizado por %1 %2 e não pode ser excluído. "
                                           "Verifique...")
                                .arg(n)
                                .arg(QString::fromUtf8(n == 1 ? uso.singular : uso.plural)));
            return false;
        }
    }
    return true;
}
