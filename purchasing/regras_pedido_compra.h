#pragma once
// Rules of purchase orders as pure functions: the supplier's ICMS rates, the
// nature that fits the supplier's state, the material a line accepts, its
// price, quantities, taxes and weights, the header totals and status, the
// release buttons and transitions, and the attachment folder. Quotations and
// return requests use the same rules.
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace pedidocompra {

inline const QString Pendente = QStringLiteral("Pendente");
inline const QString Liberado = QStringLiteral("Liberado");
inline const QString Faturado = QStringLiteral("Faturado");
inline const QString Cancelado = QStringLiteral("Cancelado");

// The ALIQUOTA_ESTADO row of the supplier's state.
struct AliquotaEstado {
    double origem = 0, destino = 0; // ICMS_ORIGEM_ESTADO, ICMS_DESTINO_ESTADO
};

struct Fornecedor {
    QString nome, estado, regimeTributacao;
    bool simples() const { return regimeTributacao == QLatin1String("Simples Federal"); }
};

// The header rate chosen with the supplier: 0 for "Simples Federal"; the
// destination rate outside the company's state, the origin rate inside; no
// rate row: nothing (the rate stays as it was).
std::optional<double> AliquotaIcmsFornecedor(const Fornecedor& fornecedor, const QString& estadoEmpresa,
                                             const std::optional<AliquotaEstado>& estado);

// The line's ICMS rate: 0 for "Simples Federal", a nature without ICMS or a
// state without a rate row; else as the header's.
double AliquotaIcmsItem(const Fornecedor& fornecedor, bool naturezaIncideIcms, const QString& estadoEmpresa,
                        const std::optional<AliquotaEstado>& estado);

// The line's ST rate: the NCM's ICMS_ST in the supplier's state when the
// nature has ST and the material has a classification; 0 otherwise.
double AliquotaStItem(bool naturezaIncideSt, const QString& classificacaoFiscal, std::optional<double> icmsStNcm);

// A nature fits the supplier's state: "1"/"5" inside, "2"/"6" outside. Any
// nature fits a supplier whose state has no rate row (or no supplier). The
// refusal message when it does not fit.
std::optional<QString> RecusaNaturezaEstado(const std::optional<Fornecedor>& fornecedor, bool estadoTemAliquota,
                                            const QString& estadoEmpresa, const QString& natureza);

// The PRODUTO columns a line reads of its material.
struct Material {
    int cadastro = 0;
    QString referencia, descricao, unidadeCompra, unidade, classificacaoFiscal, estrutura;
    QString tipoMateriaPrima, inativo; // "2" material / "1" product only; "1" active
    double unidadeConversao = 0, ipi = 0;
    double compraPreco = 0, compraUltimoCusto = 0, precoCusto = 0;
    QDate compraData;
    double pesoBruto = 0, pesoLiquido = 0; // per purchase unit
};

// How the material reached the line.
enum class EntradaMaterial { Codigo, Referencia, Pesquisa };

// Accepted, or the refusal message (empty when the material does not exist).
struct AceiteMaterial {
    bool aceito = false;
    QString mensagem;
};
AceiteMaterial AceitarMaterial(const std::optional<Material>& material, EntradaMaterial entrada);

// The unit price by TIPO_PRECO_PEDIDO_COMPRA (4 decimals) and the last
// purchase date shown ("Último Custo" only).
struct PrecoItem {
    double valor = 0;
    QDate ultimaCompra;
};
PrecoItem PrecoMaterial(const QString& tipoPreco, const Material& material);

// The consumption quantity (3 decimals): the purchase quantity times the
// conversion factor when the company buys in a unit of its own and the
// material has one.
double QuantidadeConsumo(bool usaUnidadeConsumo, double unidadeConversao, double quantidadeCompra);

// The line's total, taxes and weights from what was typed.
struct LinhaPedido {
    double quantidadeCompra = 0, quantidadeConsumo = 0, valor = 0, desconto = 0;
    double aliquotaIcms = 0, aliquotaIpi = 0, aliquotaSt = 0;
    double quantidadeFaturada = 0;
    double total = 0, baseIcms = 0, valorIcms = 0, baseIpi = 0, valorIpi = 0, baseSt = 0, valorSt = 0;
    double pesoBruto = 0, pesoLiquido = 0;
    QString status;
};
struct NaturezaLinha {
    bool existe = false, incideIcms = false, incideSt = false;
};
double TotalLinha(double valor, double quantidadeConsumo, double desconto);
// Quantity, total, taxes (through the one tax engine) and weights of a line
// whose material exists.
void CalcularLinha(LinhaPedido& linha, const Material& material, const NaturezaLinha& natureza,
                   bool usaUnidadeConsumo);
// The refusal of a line before it is stored (empty: it may be stored).
std::optional<QString> RecusaLinha(const LinhaPedido& linha);

// The header figures summed from the lines and the charges.
struct Encargos {
    double frete = 0, seguro = 0, despesa = 0, desconto = 0, descontoMateriaPrima = 0;
};
struct TotaisPedido {
    double baseIcms = 0, valorIcms = 0, baseIpi = 0, valorIpi = 0, baseSt = 0, valorSt = 0;
    double totalMateriaPrima = 0, total = 0, quantidade = 0, pesoBruto = 0, pesoLiquido = 0;
};
TotaisPedido SomarTotais(const std::vector<LinhaPedido>& linhas, const Encargos& encargos);

// The order's state after a line store: "Faturado" when every line billed
// its consumption quantity (compared at four decimals), else "Pendente".
QString StatusAposLinha(int outrasLinhas, int outrasFaturadas, double faturada, double consumo);

// The line state typed in the grid.
QString StatusDigitado(const QString& texto);

// The release buttons: both enabled only where the company releases its
// orders, the user is responsible and the order is not cancelled; "Estorno"
// shown in place of "Liberar" for a released order.
struct BotoesLiberacao {
    bool habilitados = false, liberarVisivel = true;
};
BotoesLiberacao BotoesLiberacaoPedido(const QString& status, bool usaLiberacao, bool responsavel);

enum class AcaoPedido { Gravar, Excluir, Liberar, Estornar, Cancelar, NovaLinha, AlterarLinha, Faturar };
// Whether the action may start on an order in that state (the checks of
// settings, password and reason come after).
bool AcaoPermitida(const QString& status, AcaoPedido acao);

// The order's attachment folder under the server folder:
// <pasta>/Pedido de Compra/Anexos/Empresa_001/000000123.
QString PastaAnexosPedidoCompra(const QString& pastaServidor, int empresa, int numero);
// A name free in the folder: the name itself, else "name (2).ext", "name (3).ext"...
QString NomeLivreAnexo(const QStringList& existentes, const QString& nome);
// The stored name as a path inside the order's folder; nothing when the name
// would leave it (a folder part, "..").
std::optional<QString> CaminhoAnexo(const QString& pasta, const QString& nomeArquivo);
// Files the desktop would run instead of opening.
bool AnexoExecutavel(const QString& caminho);

} // namespace pedidocompra
