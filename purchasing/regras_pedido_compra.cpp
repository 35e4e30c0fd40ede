#include "purchasing/regras_pedido_compra.h"

#include "platform/os/numbers.h"
#include "taxes/impostos_item.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace pedidocompra {

namespace {

bool foraDoEstado(const QString& estadoFornecedor, const QString& estadoEmpresa)
{
    return estadoFornecedor.trimmed().toUpper() != estadoEmpresa.trimmed().toUpper();
}

} // namespace

std::optional<double> AliquotaIcmsFornecedor(const Fornecedor& fornecedor, const QString& estadoEmpresa,
                                             const std::optional<AliquotaEstado>& estado)
{
    if (fornecedor.simples())
        return 0.0;
    if (!estado)
        return std::nullopt;
    return foraDoEstado(fornecedor.estado, estadoEmpresa) ? estado->destino : estado->origem;
}

double AliquotaIcmsItem(const Fornecedor& fornecedor, bool naturezaIncideIcms, const QString& estadoEmpresa,
                        const std::optional<AliquotaEstado>& estado)
{
    if (fornecedor.simples() || !naturezaIncideIcms || !estado)
        return 0;
    return foraDoEstado(fornecedor.estado, estadoEmpresa) ? estado->destino : estado->origem;
}

double AliquotaStItem(bool naturezaIncideSt, const QString& classificacaoFiscal, std::optional<double> icmsStNcm)
{
    if (!naturezaIncideSt || classificacaoFiscal.trimmed().isEmpty() || !icmsStNcm)
        return 0;
    return *icmsStNcm;
}

std::optional<QString> RecusaNaturezaEstado(const std::optional<Fornecedor>& fornecedor, bool estadoTemAliquota,
                                            const QString& estadoEmpresa, const QString& natureza)
{
    if (!fornecedor || !estadoTemAliquota)
        return std::nullopt;
    const QString n = natureza.trimmed();
    const bool fora = foraDoEstado(fornecedor->estado, estadoEmpresa);
    const QChar primeiro = n.isEmpty() ? QChar() : n.at(0);
    const bool serve = fora ? (primeiro == QLatin1Char('2') || primeiro == QLatin1Char('6'))
                            : (primeiro == QLatin1Char('1') || primeiro == QLatin1Char('5'));
    if (serve)
        return std::nullopt;
    return QStringLiteral("O Fornecedor ") + fornecedor->nome +
           (fora ? QStringLiteral(" está cadastrado fora do estado ") : QStringLiteral(" está cadastrado dentro do estado ")) +
           QStringLiteral("\rImpossível utilizar a Natureza de Operação ") + n;
}

AceiteMaterial AceitarMaterial(const std::optional<Material>& material, EntradaMaterial entrada)
{
    if (!material)
        return {};
    const bool digitado = entrada != EntradaMaterial::Pesquisa;
    const bool ativo = material->inativo == QLatin1String("1");
    if (ativo && (!digitado || material->tipoMateriaPrima == QLatin1String("2")))
        return {true, {}};
    const QString item = QStringLiteral("O Item  ") + material->descricao;
    if (digitado && material->tipoMateriaPrima == QLatin1String("1"))
        return {false, item + QStringLiteral("\restá configurado somente como Produto. Para utilizá-lo, configure-o para "
                                             "Matéria-Prima.")};
    if (entrada != EntradaMaterial::Referencia && material->estrutura.trimmed().isEmpty())
        return {false, item + QStringLiteral("  não possui Estrutura cadastrada.")};
    return {false, item + QStringLiteral("  está inativo.")};
}

PrecoItem PrecoMaterial(const QString& tipoPreco, const Material& material)
{
    PrecoItem p;
    if (tipoPreco == QStringLiteral("Preço de Compra")) {
        p.valor = material.compraPreco;
    } else if (tipoPreco == QStringLiteral("Último Custo")) {
        p.valor = material.compraUltimoCusto;
        p.ultimaCompra = material.compraData;
    } else {
        p.valor = material.precoCusto;
    }
    p.valor = os::roundHalfAway(p.valor, 4);
    return p;
}

double QuantidadeConsumo(bool usaUnidadeConsumo, double unidadeConversao, double quantidadeCompra)
{
    if (usaUnidadeConsumo && unidadeConversao > 0)
        return os::roundQuantity(unidadeConversao * quantidadeCompra);
    return os::roundQuantity(quantidadeCompra);
}

double TotalLinha(double valor, double quantidadeConsumo, double desconto)
{
    return os::roundMoney(valor * quantidadeConsumo - desconto);
}

void CalcularLinha(LinhaPedido& linha, const Material& material, const NaturezaLinha& natureza,
                   bool usaUnidadeConsumo)
{
    linha.quantidadeConsumo = QuantidadeConsumo(usaUnidadeConsumo, material.unidadeConversao, linha.quantidadeCompra);
    linha.total = TotalLinha(linha.valor, linha.quantidadeConsumo, linha.desconto);
    EntradaImpostoPedidoCompra e;
    e.total = linha.total;
    e.aliquotaIcms = linha.aliquotaIcms;
    e.aliquotaIpi = linha.aliquotaIpi;
    e.aliquotaSt = linha.aliquotaSt;
    e.naturezaConhecida = natureza.existe;
    e.incideIcms = natureza.incideIcms;
    e.incideSt = natureza.incideSt;
    const ImpostoPedidoCompra imposto = CalcularImpostosPedidoCompraItem(e);
    linha.baseIcms = imposto.baseIcms;
    linha.valorIcms = imposto.valorIcms;
    linha.baseIpi = imposto.baseIpi;
    linha.valorIpi = imposto.valorIpi;
    linha.baseSt = imposto.baseSt;
    linha.valorSt = imposto.valorSt;
    linha.pesoBruto = os::roundPrice(material.pesoBruto * linha.quantidadeCompra);
    linha.pesoLiquido = os::roundPrice(material.pesoLiquido * linha.quantidadeCompra);
}

std::optional<QString> RecusaLinha(const LinhaPedido& linha)
{
    if (!(linha.quantidadeConsumo > 0))
        return QStringLiteral("Quantidade do Produto não informado. Verifique...");
    if (!(linha.valor > 0))
        return QStringLiteral("Valor do Produto não informado. Verifique...");
    if (!(linha.total > 0))
        return QStringLiteral("Total do Produto não informado. Verifique...");
    return std::nullopt;
}

TotaisPedido SomarTotais(const std::vector<LinhaPedido>& linhas, const Encargos& encargos)
{
    TotaisPedido t;
    double itens = 0;
    for (const LinhaPedido& l : linhas) {
        t.baseIcms += l.baseIcms;
        t.valorIcms += l.valorIcms;
        t.baseIpi += l.baseIpi;
        t.valorIpi += l.valorIpi;
        t.baseSt += l.baseSt;
        t.valorSt += l.valorSt;
        itens += l.total;
        t.quantidade += l.quantidadeCompra;
        t.pesoBruto += l.pesoBruto;
        t.pesoLiquido += l.pesoLiquido;
    }
    for (double* v : {&t.baseIcms, &t.valorIcms, &t.baseIpi, &t.valorIpi, &t.baseSt, &t.valorSt})
        *v = os::roundMoney(*v);
    itens = os::roundMoney(itens);
    t.totalMateriaPrima = os::roundMoney(itens - encargos.descontoMateriaPrima);
    // ST is the supplier's to collect: it is not part of what the order costs.
    t.total = os::roundMoney(itens + t.valorIpi + encargos.frete + encargos.despesa + encargos.seguro - encargos.desconto -
                    encargos.descontoMateriaPrima);
    t.quantidade = os::roundQuantity(t.quantidade);
    t.pesoBruto = os::roundPrice(t.pesoBruto);
    t.pesoLiquido = os::roundPrice(t.pesoLiquido);
    return t;
}

QString StatusAposLinha(int outrasLinhas, int outrasFaturadas, double faturada, double consumo)
{
    const bool linhaFaturada = consumo > 0 && os::roundHalfAway(faturada, 4) >= os::roundHalfAway(consumo, 4);
    return (outrasFaturadas >= outrasLinhas && linhaFaturada) ? Faturado : Pendente;
}

QString StatusDigitado(const QString& texto)
{
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("FATURADO") || t == QLatin1String("F"))
        return Faturado;
    if (t == QLatin1String("CANCELADO") || t == QLatin1String("C"))
        return Cancelado;
    return Pendente;
}

BotoesLiberacao BotoesLiberacaoPedido(const QString& status, bool usaLiberacao, bool responsavel)
{
    BotoesLiberacao b;
    b.habilitados = status != Cancelado && usaLiberacao && responsavel;
    b.liberarVisivel = status != Liberado;
    return b;
}

bool AcaoPermitida(const QString& status, AcaoPedido acao)
{
    switch (acao) {
    case AcaoPedido::Gravar:
    case AcaoPedido::Excluir:
    case AcaoPedido::NovaLinha:
    case AcaoPedido::Liberar:
        return status == Pendente;
    case AcaoPedido::Estornar:
        return status == Liberado;
    case AcaoPedido::Cancelar:
        return status != Cancelado;
    case AcaoPedido::AlterarLinha:
    case AcaoPedido::Faturar:
        return status == Pendente || status == Liberado;
    }
    return false;
}

QString PastaAnexosPedidoCompra(const QString& pastaServidor, int empresa, int numero)
{
    return QDir(pastaServidor).filePath(QStringLiteral("Pedido de Compra/Anexos/Empresa_%1/%2")
                                            .arg(empresa, 3, 10, QLatin1Char('0'))
                                            .arg(numero, 9, 10, QLatin1Char('0')));
}

QString NomeLivreAnexo(const QStringList& existentes, const QString& nome)
{
    QSet<QString> usados;
    for (const QString& e : existentes)
        usados.insert(e.toLower());
    if (!usados.contains(nome.toLower()))
        return nome;
    const QFileInfo info(nome);
    const QString base = info.completeBaseName();
    const QString ext = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidato = QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(ext);
        if (!usados.contains(candidato.toLower()))
            return candidato;
    }
}

std::optional<QString> CaminhoAnexo(const QString& pasta, const QString& nomeArquivo)
{
    const QString nome = nomeArquivo.trimmed();
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String("..") ||
        nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\')))
        return std::nullopt;
    const QString raiz = QDir::cleanPath(QDir(pasta).absolutePath());
    const QString caminho = QDir::cleanPath(QDir(raiz).filePath(nome));
    if (QFileInfo(caminho).absolutePath() != raiz)
        return std::nullopt;
    return caminho;
}

bool AnexoExecutavel(const QString& caminho)
{
    const QFileInfo info(caminho);
    static const QStringList extensoes{QStringLiteral("desktop"), QStringLiteral("sh"), QStringLiteral("exe"),
                                       QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("com"),
                                       QStringLiteral("run"), QStringLiteral("bin"), QStringLiteral("appimage"),
                                       QStringLiteral("jar"), QStringLiteral("msi"), QStringLiteral("py"),
                                       QStringLiteral("pl")};
    return info.isExecutable() || extensoes.contains(info.suffix().toLower());
}

} // namespace pedidocompra
