#include "products/estrutura_codigo.h"

#include <array>

namespace {

// Start and width of each group in the stored code.
constexpr std::array<std::pair<int, int>, 4> gruposEstrutura{{{0, 2}, {3, 2}, {6, 2}, {9, 3}}};

QString grupoEstrutura(const QString& codigo, int indice)
{
    const auto [inicio, largura] = gruposEstrutura[static_cast<size_t>(indice)];
    return codigo.mid(inicio, largura);
}

bool grupoPreenchido(const QString& codigo, int indice)
{
    return !grupoEstrutura(codigo, indice).trimmed().isEmpty();
}

// The code with the groups after `nivel` left blank.
QString codigoAteNivel(const QString& codigo, int nivel)
{
    QString saida = QStringLiteral("  .  .  .   ");
    for (int i = 0; i < nivel; ++i) {
        const auto [inicio, largura] = gruposEstrutura[static_cast<size_t>(i)];
        const QString g = grupoEstrutura(codigo, i).leftJustified(largura, QLatin1Char(' '), true);
        saida.replace(inicio, largura, g);
    }
    return saida;
}

} // namespace

QString CodigoEstruturaArmazenado(const QString& digitado)
{
    const QString texto = digitado.trimmed();
    if (texto.isEmpty())
        return {};
    QString saida = QStringLiteral("  .  .  .   ");
    if (texto.contains(QLatin1Char('.'))) {
        const QStringList partes = texto.split(QLatin1Char('.'));
        for (int i = 0; i < std::min<qsizetype>(partes.size(), 4); ++i) {
            const auto [inicio, largura] = gruposEstrutura[static_cast<size_t>(i)];
            QString g = partes[i];
            g.replace(QLatin1Char('_'), QLatin1Char(' '));
            saida.replace(inicio, largura, g.leftJustified(largura, QLatin1Char(' '), true));
        }
        return saida;
    }
    int posicao = 0;
    for (const auto& [inicio, largura] : gruposEstrutura)
        for (int i = 0; i < largura; ++i) {
            if (posicao >= texto.size())
                return saida;
            saida[inicio + i] = texto[posicao++];
        }
    return saida;
}

int NivelEstrutura(const QString& codigo)
{
    for (int i = 3; i >= 0; --i)
        if (grupoPreenchido(codigo, i))
            return i + 1;
    return 0;
}

QStringList NosDescricaoEstrutura(const QString& codigo)
{
    QStringList nos{codigoAteNivel(codigo, 1)};
    for (int nivel = 2; nivel <= 4; ++nivel)
        if (grupoPreenchido(codigo, nivel - 1))
            nos << codigoAteNivel(codigo, nivel);
    return nos;
}

QStringList AncestraisEstrutura(const QString& codigo)
{
    const int nivel = NivelEstrutura(codigo);
    QStringList nos;
    for (int n = 1; n < nivel; ++n) {
        const QString no = codigoAteNivel(codigo, n);
        if (!nos.contains(no) && no != codigoAteNivel(codigo, nivel))
            nos << no;
    }
    return nos;
}

QString PrefixoDescendentesEstrutura(const QString& codigo)
{
    const int nivel = NivelEstrutura(codigo);
    if (nivel < 1 || nivel >= 4)
        return {};
    const auto [inicio, largura] = gruposEstrutura[static_cast<size_t>(nivel - 1)];
    return codigoAteNivel(codigo, nivel).left(inicio + largura + 1);
}

QString DescricaoCompletaEstrutura(const QString& codigo,
                                   const std::function<std::optional<QString>(const QString&)>& descricao)
{
    QString texto;
    for (const QString& no : NosDescricaoEstrutura(codigo)) {
        const std::optional<QString> d = descricao(no);
        if (!d)
            continue;
        texto += d->trimmed();
        if (NivelEstrutura(no) < 4)
            texto += QStringLiteral(" / ");
    }
    return texto;
}
