/*
 * Guards and performs the rewrite of an edited photo: check refuses before any edit is made, and
 * rewrite saves the picture and then refreshes the thumbnail cache.
 */
#include "workspace/RewriteGuard.h"

#include "platform/Exception.h"
#include "platform/image/ImageIO.h"
#include "platform/image/ThumbnailCache.h"

QString RewriteGuard::refusal(const QString& photo) {
    return QStringLiteral("图片") + photo +
           QStringLiteral(
               "含有多幅画面或每个颜色超过 8 位的色深，保存修改会丢失其余画面或色彩层次，"
               "因此不能编辑。");
}

void RewriteGuard::check(const fx::SaveParams& params, const QString& photo) {
    if (params.losesOnRewrite())
        throw fx::EFCreateError(refusal(photo));
}

void RewriteGuard::rewrite(const QImage& picture, const QString& path,
                           const fx::SaveParams& params) {
    fx::ImageIO::save(picture, path, params);
    // The cache is only updated once save has returned, so a save that throws leaves the cache
    // alone.
    fx::ThumbnailCache::store(path, picture, picture.size());
}
